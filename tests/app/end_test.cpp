// The editor ends as carefully as it saves: a logout or shutdown (SIGTERM, SIGHUP) and its
// window destroyed by another X11 client end the real program through its own shutdown, with
// exit status 0, leaving no process behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/app/editor_process.h"

namespace {

constexpr int kStartMs = 20000;  // a loaded machine, a sanitizer build
constexpr int kEndMs = 5000;

class EditorEnd : public ::testing::Test {
 protected:
  std::map<std::string, std::string> Env(const std::string& platform) const {
    return {{"QT_QPA_PLATFORM", platform},
            {"ALSOFT_DRIVERS", "null"},
            {"HOME", home.path().toStdString()},
            {"XDG_CONFIG_HOME", home.path().toStdString() + "/config"}};
  }
  QTemporaryDir home;
};

TEST_F(EditorEnd, TermAndHangUpEndItWithStatusZero) {
  const struct {
    const char* what;
    int signal;
    std::vector<std::string> arguments;
  } cases[] = {
      {"SIGTERM, idle", SIGTERM, {}},
      {"SIGHUP, idle", SIGHUP, {}},
      // The path names no pilot: a message box waits for an answer in its own loop.
      {"SIGTERM, a message box open", SIGTERM, {"/nonexistent/pilot.spt"}},
      {"SIGHUP, a message box open", SIGHUP, {"/nonexistent/pilot.spt"}},
  };
  for (const auto& c : cases) {
    EditorProcess editor(c.arguments, Env("offscreen"));
    ASSERT_GT(editor.Pid(), 0) << c.what;
    ASSERT_TRUE(editor.CatchesEndRequests(kStartMs)) << c.what;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // into its loop or the box
    ASSERT_EQ(::kill(editor.Pid(), c.signal), 0) << c.what;
    EXPECT_EQ(editor.WaitForExit(kEndMs), 0) << c.what;
    EXPECT_FALSE(editor.GroupAlive()) << c.what;
  }
}

// An X server of our own (Xvfb), or none when it is not installed.
class Xvfb {
 public:
  Xvfb() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const std::string fd = std::to_string(ready[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x1024x24", "-nolisten",  "tcp",      nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    if (posix_spawnp(&pid_, "Xvfb", nullptr, &attributes, const_cast<char**>(argv), environ) != 0)
      pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    ::close(ready[1]);
    std::string number;
    char c;
    while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The shown top-level window of process pid; 0 while there is none.
xcb_window_t ShownWindowOf(xcb_connection_t* x, pid_t pid) {
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 11, "_NET_WM_PID"), nullptr);
  if (!atom) return 0;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  xcb_window_t found = 0;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      auto* property = xcb_get_property_reply(
          x, xcb_get_property(x, 0, children[i], atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
      auto* attributes =
          xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
      if (property && attributes && xcb_get_property_value_length(property) == 4 &&
          *static_cast<uint32_t*>(xcb_get_property_value(property)) == uint32_t(pid) &&
          attributes->map_state == XCB_MAP_STATE_VIEWABLE)
        found = children[i];
      free(property);
      free(attributes);
    }
    free(tree);
  }
  free(atom);
  return found;
}

// Any X11 client may destroy any window; the editor's then goes without a word to it.
TEST_F(EditorEnd, ItsWindowDestroyedByAnotherX11ClientEndsIt) {
  Xvfb server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
  auto env = Env("xcb");
  env["DISPLAY"] = server.Display();
  EditorProcess editor({}, env);
  ASSERT_GT(editor.Pid(), 0);

  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(
      xcb_connect(server.Display().c_str(), nullptr), xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(x.get()), 0);
  xcb_window_t window = 0;
  for (int waited = 0; !window && waited < kStartMs; waited += 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window = ShownWindowOf(x.get(), editor.Pid());
  }
  ASSERT_NE(window, 0u) << "the editor's window never showed";

  xcb_destroy_window(x.get(), window);
  xcb_flush(x.get());
  EXPECT_EQ(editor.WaitForExit(kEndMs), 0);
  EXPECT_FALSE(editor.GroupAlive());
}

}  // namespace
