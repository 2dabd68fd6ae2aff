// The context menu of an edit box: the system's entries in the system's order, made here so
// that its undo is the window's (the system's own would undo inside the box and grey the
// entry by the box's own history).
#pragma once

#include <windows.h>

#include <functional>

namespace win32_edit_menu {

// Shows the menu at a point of the screen ((-1, -1): the box's middle, as for the menu key)
// and carries out the chosen entry: undo calls undo (offered when canUndo), the others go to
// the box as the messages the system's menu sends.
void Show(HWND edit, POINT at, bool canUndo, const std::function<void()>& undo);

}  // namespace win32_edit_menu
