/*
 * Builds the dialog for each test and drives it with window messages. The procedure given in SetUp
 * appends each message to received and each drop to drops, and the query helpers scan that log.
 * The input helpers post to a control and then call Settle, so the reactions are in the log when
 * they return.
 */
#include "win32_dialog_fixture.h"

#include <string>

void FillList(Dialog& dialog, int id, int lines) {
  for (int i = 0; i < lines; ++i) dialog.ListAddString(id, "line " + std::to_string(i));
}

RECT DialogUnits(HWND dialog, int x, int y, int width, int height) {
  RECT r{x, y, width, height};
  ::MapDialogRect(dialog, &r);
  // The size travels in the right and bottom fields, so it is rounded apart from the position;
  // mapping x + width in one go could differ by a pixel.
  return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
}

void Win32DialogTest::SetUp() {
  dialog = windows.CreateDialogFromTemplate(
      "MAINDLG",
      [this](Dialog& d, uint32_t message, uintptr_t wparam, intptr_t lparam) -> intptr_t {
        if (message == msg::kDropFiles && lparam)
          drops.push_back(*reinterpret_cast<const DroppedFiles*>(lparam));
        const bool command = message == msg::kCommand;
        Received r{message, command ? CommandId(wparam) : 0, command ? CommandCode(wparam) : 0};
        received.push_back(r);
        if (onMessage) onMessage(d, message, r.id, r.code);
        return message == msg::kInitDialog ? 1 : 0;
      });
  ASSERT_NE(dialog, nullptr);
  Settle();
}

void Win32DialogTest::TearDown() {
  dialog.reset();
  Settle();
}

void Win32DialogTest::Settle() {
  // The cap keeps a handler that posts a new message on each pass from hanging the test.
  for (int i = 0; i < 100 && windows.ProcessPendingEvents(); ++i) {
  }
}

std::vector<int> Win32DialogTest::CodesFrom(int id) const {
  std::vector<int> codes;
  for (const Received& r : received) {
    if (r.message == msg::kCommand && r.id == id) codes.push_back(r.code);
  }
  return codes;
}

int Win32DialogTest::Count(uint32_t message) const {
  int n = 0;
  for (const Received& r : received) n += r.message == message;
  return n;
}

void Win32DialogTest::Click(int id, POINT at, bool twice) {
  HWND window = Control(id);
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(window, WM_LBUTTONUP, 0, where);
  // The second press of a double-click arrives as WM_LBUTTONDBLCLK in place of another
  // WM_LBUTTONDOWN.
  if (twice) {
    ::PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
  }
  Settle();
}

POINT Win32DialogTest::LinePoint(int id, int line) {
  RECT r{};
  ::SendMessageW(Control(id), LB_GETITEMRECT, WPARAM(line), reinterpret_cast<LPARAM>(&r));
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Win32DialogTest::PressKey(int id, WPARAM virtualKey, bool control) {
  HWND window = Control(id);
  ::SetFocus(window);
  // The shortcuts read the modifier from the thread's key state, as the system keeps it.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  // The high bit marks a key as held.
  keys[VK_CONTROL] = control ? 0x80 : 0;
  ::SetKeyboardState(keys);
  ::PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
  ::PostMessageW(window, WM_KEYUP, virtualKey, LPARAM(0xC0000001));
  Settle();
  // Otherwise Ctrl would stay down for later keys.
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
}
