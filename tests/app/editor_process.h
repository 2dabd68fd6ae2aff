// The real pilot-editor as a process of its own, in a process group of its own, with a home
// folder of its own and a silent sound device.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <map>
#include <string>
#include <vector>

class EditorProcess {
 public:
  // Starts the editor with arguments; env adds to (or replaces in) the test's environment.
  EditorProcess(const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& env);
  // The same for another program made on the editor's code.
  EditorProcess(const std::string& program, const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& env);
  // Ends whatever is left of the group at once.
  ~EditorProcess();
  EditorProcess(const EditorProcess&) = delete;
  EditorProcess& operator=(const EditorProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Whether it catches SIGTERM and SIGHUP by now, waiting at most timeoutMs.
  bool CatchesEndRequests(int timeoutMs) const;
  // Its exit status once it ended within timeoutMs; -1 when it did not, or ended by a signal.
  int WaitForExit(int timeoutMs);
  // Whether any process of its group is still there.
  bool GroupAlive() const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// The built pilot-editor.
std::string EditorProgram();

// An X server of our own (Xvfb), or none when it is not installed.
class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // ":N"; empty when there is no server.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The shown top-level windows of process pid: its main windows (owned by no other window), or
// with transient, the boxes and dialogs it shows over them.
std::vector<xcb_window_t> ShownWindowsOf(xcb_connection_t* x, pid_t pid, bool transient = false);
// The first shown main window of pid, waiting up to timeoutMs for one; 0 when none showed.
xcb_window_t WaitForMainWindow(xcb_connection_t* x, pid_t pid, int timeoutMs);
