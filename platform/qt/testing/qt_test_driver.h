// Plays the user's part on a dialog of this layer, for tests: each call goes through the
// widget as a mouse click, a key or typed text would, so the dialog notifies as it does for
// a person. Texts are code page 932. Works on the offscreen platform.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "platform/dialog.h"

class QtDialog;
class QWidget;

namespace qt_test_driver {

// The dialog as built by this layer (the dialog must come from QtWindowSystem).
QtDialog& Of(Dialog& dialog);
QWidget* ItemWidget(Dialog& dialog, int id);

// Clicks the line of a list box; a double-click clicks it twice in a row.
void SelectListLine(Dialog& dialog, int id, int index);
void DoubleClickListLine(Dialog& dialog, int id, int index);
// Clicks the line with the Ctrl key held.
void CtrlClickListLine(Dialog& dialog, int id, int index);
// Clicks the list's empty area below its last line (the list must not be full).
void ClickBelowLastLine(Dialog& dialog, int id);
// Drops the combo box down and clicks the line.
void SelectComboLine(Dialog& dialog, int id, int index);
// Types the text at the caret as an input method would commit it (any Japanese text).
void TypeText(Dialog& dialog, int id, const std::string& text);
// Selects everything in the edit box and types the text over it.
void ReplaceTextByTyping(Dialog& dialog, int id, const std::string& text);
void ClickButton(Dialog& dialog, int id);
// A key press (Qt::Key) on a control that has the focus.
void PressKey(Dialog& dialog, int id, int qtKey);
// The close box of the window's frame.
void ClickCloseBox(Dialog& dialog);
void ChooseMenuItem(Dialog& dialog, int commandId);
// False when the menu item is greyed.
bool MenuItemEnabled(Dialog& dialog, int commandId);
// Drops files (native paths) from a file manager on the middle of a list line of control id,
// or, with id 0, on the window away from every control; the drop reaches the dialog with the
// next pass of the event loop.
void DropFiles(Dialog& dialog, int id, int line, const std::vector<std::string>& nativePaths);
// A key press with modifiers ("Ctrl+O", "F5") on the window, as the keyboard would send it.
void PressShortcut(Dialog& dialog, const std::string& keys);
// A key press with modifiers on a control, which takes the focus first, as the keyboard
// sends it: the window's shortcuts and the control's own keys compete for it as they do for
// a person's.
void PressKeysIn(Dialog& dialog, int id, const std::string& keys);
// Opens an edit box's context menu as a right click does, and chooses the entry of that text
// in Qt's source ("&Undo", "&Redo"); false, and nothing chosen, when the menu has no such
// entry or it is greyed.
bool ChooseContextMenuEntry(Dialog& dialog, int id, const char* entryText);
// Whether the box's context menu has the entry, usable; the menu is closed again.
bool ContextMenuEntryEnabled(Dialog& dialog, int id, const char* entryText);
// The shortcut a menu item shows next to its text, in portable form ("Ctrl+O"); empty: none.
std::string MenuShortcut(Dialog& dialog, int commandId);
// What the control's client area shows on the screen now.
QImage GrabClient(Dialog& dialog, int id);

}  // namespace qt_test_driver
