/*
 * Runs the editor and an X server as child processes and watches them from outside, through
 * waitpid, signals, /proc and X requests. Each child leads a process group of its own whose id is
 * its pid, so a signal to -pid_ reaches the whole group. An exit status can be collected only
 * once, which is why WaitForExit records it in reaped_ for the destructor. Waits that take a
 * timeout poll, checking at least once even with a timeout of 0.
 */
#include "tests/app/editor_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Inherited entries named in changes are dropped before the new ones are appended, so no old value
// competes with a new one: with HOME in changes, "HOME=/a" goes and "HOME=/b" comes last.
std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string line(*entry);
    if (!changes.count(line.substr(0, line.find('=')))) env.push_back(line);
  }
  for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
  return env;
}

// The pointers lead into strings, which must outlive them unchanged; the closing null marks the
// end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string EditorProgram() { return PILOT_EDITOR; }

EditorProcess::EditorProcess(const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& env)
    : EditorProcess(EditorProgram(), arguments, env) {}

EditorProcess::EditorProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& env) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = Environment(env);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals stay ignored across exec, so a test run started with SIGHUP ignored would pass
  // that on; SETSIGDEF restores the default action for both signals. Group 0 below means a new
  // group with the child's pid as its id.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The temporary arrays live until the end of this full expression, so they outlast the spawn.
  if (posix_spawn(&pid_, argv[0].c_str(), nullptr, &attributes, Pointers(argv).data(),
                  Pointers(envp).data()) != 0)
    pid_ = -1;
  posix_spawnattr_destroy(&attributes);
}

EditorProcess::~EditorProcess() {
  // After a failed spawn -pid_ would be 1, the pid of init, so nothing may be signalled.
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  if (!reaped_) ::waitpid(pid_, nullptr, 0);
}

bool EditorProcess::CatchesEndRequests(int timeoutMs) const {
  // Signal n is bit n - 1 of the mask: SIGTERM (15) gives 0x4000 and SIGHUP (1) gives 0x1, so both
  // bits of 0x4001 must be set in SigCgt.
  const unsigned long long wanted = 1ull << (SIGTERM - 1) | 1ull << (SIGHUP - 1);
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigCgt:", 0) != 0) continue;
      unsigned long long caught = 0;
      std::istringstream(line.substr(7)) >> std::hex >> caught;
      if ((caught & wanted) == wanted) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (Clock::now() < end);
  return false;
}

int EditorProcess::WaitForExit(int timeoutMs) {
  // A second call after a successful one gives -1, not the status again.
  if (pid_ <= 0 || reaped_) return -1;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (Clock::now() < end);
  return -1;
}

bool EditorProcess::GroupAlive() const {
  // Signal 0 only probes. Any error but ESRCH, such as EPERM, still means that the group exists,
  // and a child that ended but was not yet reaped counts too.
  return pid_ > 0 && (::kill(-pid_, 0) == 0 || errno != ESRCH);
}

Xvfb::Xvfb() {
  int ready[2];
  if (::pipe(ready) != 0) return;
  const std::string fd = std::to_string(ready[1]);
  const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                        "1280x1024x24", "-nolisten",  "tcp",      nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // The server inherits the pipe's write end and, through -displayfd, writes the number of the
  // free display it picked and a newline.
  if (posix_spawnp(&pid_, "Xvfb", nullptr, &attributes, const_cast<char**>(argv), environ) != 0)
    pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  ::close(ready[1]);
  // With our write end closed, a server that quits early gives end of file here instead of a read
  // that blocks for good. "99\n" becomes ":99".
  std::string number;
  char c;
  while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ready[0]);
  if (!number.empty()) display_ = ":" + number;
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // A server that has not ended a few seconds after SIGTERM (seen on a loaded machine) is
  // killed, so that a test never waits on it for good.
  for (int waited = 0; waited < 5000; waited += 20) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

std::vector<xcb_window_t> ShownWindowsOf(xcb_connection_t* x, pid_t pid, bool transient) {
  std::vector<xcb_window_t> found;
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 11, "_NET_WM_PID"), nullptr);
  if (!atom) return found;
  // Only direct children of the root are looked at, which finds the program's windows as long as
  // no window manager reparents them into frames.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      // A missing property still gives a reply, with length 0, while a window destroyed since the
      // tree was read gives null; both cases are skipped below.
      auto* property = xcb_get_property_reply(
          x, xcb_get_property(x, 0, children[i], atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
      auto* owner = xcb_get_property_reply(
          x, xcb_get_property(x, 0, children[i], XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
          nullptr);
      auto* attributes =
          xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
      const bool owned = owner && xcb_get_property_value_length(owner) == 4;
      if (property && attributes && xcb_get_property_value_length(property) == 4 &&
          *static_cast<uint32_t*>(xcb_get_property_value(property)) == uint32_t(pid) &&
          attributes->map_state == XCB_MAP_STATE_VIEWABLE && owned == transient)
        found.push_back(children[i]);
      std::free(property);
      std::free(owner);
      std::free(attributes);
    }
    std::free(tree);
  }
  std::free(atom);
  return found;
}

xcb_window_t WaitForMainWindow(xcb_connection_t* x, pid_t pid, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    const std::vector<xcb_window_t> shown = ShownWindowsOf(x, pid);
    // The tree lists windows from bottom to top, so this is the lowest match.
    if (!shown.empty()) return shown.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < end);
  return 0;
}
