// The editor ends as carefully as it saves: a logout or shutdown (SIGTERM, SIGHUP) and its
// window destroyed by another X11 client end the real program through its own shutdown, with
// exit status 0, leaving no process behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "tests/app/editor_process.h"
#include "tests/common/test_files.h"

namespace {

constexpr int kStartMs = 20000;  // a loaded machine, a sanitizer build
constexpr int kEndMs = 5000;

class EditorEnd : public ::testing::Test {
 protected:
  std::map<std::string, std::string> Env(const std::string& platform) const {
    return {{"QT_QPA_PLATFORM", platform},
            {"ALSOFT_DRIVERS", "null"},
            {"HOME", home.path()},
            {"XDG_CONFIG_HOME", home.path() + "/config"}};
  }
  fixtures::TempDir home;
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

// A logout while the start asks about a copy an editor now gone left: nobody answered, so the
// copy stays whole for the next start.
TEST_F(EditorEnd, AnEndWhileTheStartAsksAboutACopyKeepsIt) {
  Xvfb server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
  auto env = Env("xcb");
  env["DISPLAY"] = server.Display();
  const std::string state = home.path() + "/state";
  env["XDG_STATE_HOME"] = state;
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(
      xcb_connect(server.Display().c_str(), nullptr), xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(x.get()), 0);
  const std::string copy = state + "/pilot-editor/recovery/editor-0000000000000001";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(copy)));
  const std::map<std::string, std::string> files = {
      {"recovery.txt", "pilot-editor recovery 2\nfolder 0\n\nedited 1700000000\n"},
      {"pilot.spt", ""},
      {"pilot.txt", "Kai"}};
  for (const auto& [name, bytes] : files)
    ASSERT_TRUE(fixtures::WriteFile(copy + "/" + name, bytes));
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    EditorProcess editor({}, env);
    ASSERT_GT(editor.Pid(), 0);
    ASSERT_TRUE(editor.CatchesEndRequests(kStartMs));
    for (int waited = 0; ShownWindowsOf(x.get(), editor.Pid(), true).empty(); waited += 50) {
      ASSERT_LT(waited, kStartMs) << "no question showed";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(::kill(editor.Pid(), signal), 0);
    EXPECT_EQ(editor.WaitForExit(kEndMs), 0);
    for (const auto& [name, bytes] : files) {
      std::ifstream file(copy + "/" + name);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), bytes) << name;
    }
  }
}

// Any X11 client may destroy any window; the editor's then goes without a word to it, with a
// message box open over it too (the box goes with the window, never freed twice).
TEST_F(EditorEnd, ItsWindowDestroyedByAnotherX11ClientEndsIt) {
  Xvfb server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
  auto env = Env("xcb");
  env["DISPLAY"] = server.Display();
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(
      xcb_connect(server.Display().c_str(), nullptr), xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(x.get()), 0);
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    bool boxOpen;
  } cases[] = {
      {"idle", {}, false},
      // The path names no pilot: a message box waits for an answer in its own loop.
      {"a message box open", {"/nonexistent/pilot.spt"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorProcess editor(c.arguments, env);
    ASSERT_GT(editor.Pid(), 0);
    const xcb_window_t window = WaitForMainWindow(x.get(), editor.Pid(), kStartMs);
    ASSERT_NE(window, 0u) << "the editor's window never showed";
    if (c.boxOpen) {
      for (int waited = 0; ShownWindowsOf(x.get(), editor.Pid(), true).empty(); waited += 50) {
        ASSERT_LT(waited, kStartMs) << "no box showed";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    xcb_destroy_window(x.get(), window);
    xcb_flush(x.get());
    EXPECT_EQ(editor.WaitForExit(kEndMs), 0);
    EXPECT_FALSE(editor.GroupAlive());
  }
}

}  // namespace
