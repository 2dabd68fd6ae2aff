// A MAINDLG built by the Win32 window system, with a procedure that records what it receives,
// and the user's input as the system delivers it: mouse and key messages through the message
// queue and the dialog's loop.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/dialog.h"
#include "platform/win32/win32_dialog.h"
#include "platform/win32/win32_window_system.h"

// Lines "line 0", "line 1"... added to a list.
void FillList(Dialog& dialog, int id, int lines);
// A rectangle of dialog units in pixels, as the dialog manager places a control: its position
// and its size each mapped.
RECT DialogUnits(HWND dialog, int x, int y, int width, int height);

struct Received {
  uint32_t message;
  int id;    // kCommand only
  int code;  // kCommand only
};

class Win32DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Handles every waiting message.
  void Settle();
  // The commands received from control id, as notification codes, in order.
  std::vector<int> CodesFrom(int id) const;
  int Count(uint32_t message) const;

  Win32Dialog& Ours() { return static_cast<Win32Dialog&>(*dialog); }
  HWND Control(int id) { return Ours().ItemHandle(id); }
  // A left click (press and release) at a point of a control's client area.
  void Click(int id, POINT at, bool twice = false);
  // The point in the middle of a list's line.
  POINT LinePoint(int id, int line);
  // A key pressed and released in a control, with Ctrl held when control is true.
  void PressKey(int id, WPARAM virtualKey, bool control = false);

  Win32WindowSystem windows;
  std::unique_ptr<Dialog> dialog;
  std::vector<Received> received;
  std::vector<DroppedFiles> drops;
  // Runs inside the procedure for each message, after it was recorded.
  std::function<void(Dialog&, uint32_t message, int id, int code)> onMessage;
};
