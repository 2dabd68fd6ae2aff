/*
 * Builds a popup menu from the edit box's selection, style and text length and from the clipboard,
 * waits for a choice and carries it out. Cut, copy, paste and delete go to the box as messages,
 * while undo runs the caller's callback.
 */
#include "platform/win32/win32_edit_menu.h"

#include "platform/win32/win32_text.h"
#include "resources/texts.h"

namespace win32_edit_menu {

namespace {

void Append(HMENU menu, UINT command, const std::string& text, bool enabled) {
  ::AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command,
                win32_text::FromCp932(text).c_str());
}

}  // namespace

void Show(HWND edit, POINT at, bool canUndo, const std::function<void()>& undo) {
  DWORD start = 0, end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool selection = start != end;
  const bool writable = !(::GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
  // In an empty box start, end and length are all 0, so select-all is greyed.
  const bool everything = start == 0 && end == DWORD(::GetWindowTextLengthW(edit));
  const texts::Texts& t = texts::T();
  HMENU menu = ::CreatePopupMenu();
  // The system's own command ids, which are the messages they stand for.
  Append(menu, WM_UNDO, t.menuUndo, canUndo && writable);
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  Append(menu, WM_CUT, t.boxCut, selection && writable);
  Append(menu, WM_COPY, t.boxCopy, selection);
  Append(menu, WM_PASTE, t.boxPaste, writable && ::IsClipboardFormatAvailable(CF_UNICODETEXT));
  Append(menu, WM_CLEAR, t.boxDelete, selection && writable);
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  Append(menu, EM_SETSEL, t.boxSelectAll, !everything);

  if (at.x == -1 && at.y == -1) {
    RECT client{};
    ::GetClientRect(edit, &client);
    at = POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ::ClientToScreen(edit, &at);
  }
  if (::GetFocus() != edit) ::SetFocus(edit);
  // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, so the menu
  // can be destroyed before the choice is acted on; 0 means nothing was chosen.
  const UINT chosen =
      UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                            at.x, at.y, 0, edit, nullptr));
  ::DestroyMenu(menu);
  switch (chosen) {
    case 0:
      break;
    case WM_UNDO:
      undo();
      break;
    // The range 0 to -1 selects the whole text; the 0, 0 of the default case would only move the
    // caret to the start.
    case EM_SETSEL:
      ::SendMessageW(edit, EM_SETSEL, 0, -1);
      break;
    default:
      ::SendMessageW(edit, chosen, 0, 0);
      break;
  }
}

}  // namespace win32_edit_menu
