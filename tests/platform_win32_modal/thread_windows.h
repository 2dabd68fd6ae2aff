// The windows of a thread as the tests' helper threads find them: the boxes and dialogs the
// modal host opens on the test thread.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

namespace thread_windows {

std::wstring TextOf(HWND window);
// Whether the window is a dialog of the system's dialog class.
bool IsDialog(HWND window);
// The thread's first visible window that matches, waiting up to ten seconds for one to open;
// null when none did.
HWND WaitFor(DWORD thread, const std::function<bool(HWND)>& matches);
// A Wine session started without a display makes no window at all.
bool CanOpen();

}  // namespace thread_windows

#define SKIP_WITHOUT_WINDOWS()    \
  if (!thread_windows::CanOpen()) \
  GTEST_SKIP() << "no window can open: a Wine session without a display"
