// The user's input through the system's own controls: only the user's changes notify, list
// clicks and keys, combo drop-downs, typing, shortcuts of greyed menu items, dropped files.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "resources/control_ids.h"
#include "win32_dialog_fixture.h"

namespace {

// Selecting, deselecting and emptying the list from the program must stay silent. The queue is
// drained before the check so that a notification arriving late would be seen too.
TEST_F(Win32DialogTest, ListNotifiesSelectionChangesOnlyWhenTheUserMakesThem) {
  FillList(*dialog, ids::kPictureList, 5);
  dialog->ListSetCurSel(ids::kPictureList, 1);
  dialog->ListSetCurSel(ids::kPictureList, -1);
  dialog->ListResetContent(ids::kPictureList);
  FillList(*dialog, ids::kPictureList, 5);
  Settle();
  EXPECT_TRUE(CodesFrom(ids::kPictureList).empty());

  Click(ids::kPictureList, LinePoint(ids::kPictureList, 3));
  EXPECT_EQ(CodesFrom(ids::kPictureList), std::vector<int>{notify::kListSelChange});
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 3);

  received.clear();
  Click(ids::kPictureList, LinePoint(ids::kPictureList, 3), true);
  EXPECT_EQ(CodesFrom(ids::kPictureList),
            (std::vector<int>{notify::kListSelChange, notify::kListDblClk}));
}

TEST_F(Win32DialogTest, ListTakesClicksAsAWindowsListBox) {
  FillList(*dialog, ids::kPictureList, 5);
  Click(ids::kPictureList, LinePoint(ids::kPictureList, 2));

  // Every click on a line notifies, also on the line already selected.
  received.clear();
  Click(ids::kPictureList, LinePoint(ids::kPictureList, 2));
  EXPECT_EQ(CodesFrom(ids::kPictureList), std::vector<int>{notify::kListSelChange});

  // Below the last line: nothing changes and nothing is told, not even by a double-click.
  received.clear();
  RECT client{};
  ::GetClientRect(Control(ids::kPictureList), &client);
  Click(ids::kPictureList, POINT{10, client.bottom - 3}, true);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 2);
  EXPECT_TRUE(CodesFrom(ids::kPictureList).empty());

  // The right button selects nothing.
  const POINT line1 = LinePoint(ids::kPictureList, 1);
  ::PostMessageW(Control(ids::kPictureList), WM_RBUTTONDOWN, MK_RBUTTON,
                 MAKELPARAM(line1.x, line1.y));
  ::PostMessageW(Control(ids::kPictureList), WM_RBUTTONUP, 0, MAKELPARAM(line1.x, line1.y));
  // The posted button messages are handled only here, so the two checks have to come after it.
  Settle();
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 2);
  EXPECT_TRUE(CodesFrom(ids::kPictureList).empty());
}

// The hook reads the selection while it runs, which shows the order: for the down key it sees 2,
// and only afterwards does the list move to 3 and notify. Delete then finds 3 and arrives as
// kVirtualKeyDelete.
TEST_F(Win32DialogTest, ListKeyHookSeesTheKeyBeforeTheListMoves) {
  FillList(*dialog, ids::kPictureList, 10);
  dialog->ListSetCurSel(ids::kPictureList, 2);
  std::vector<std::pair<int, int>> seen;  // (virtual key, selection when seen)
  dialog->SetListKeyHook(ids::kPictureList, [&](int key) {
    seen.push_back({key, dialog->ListGetCurSel(ids::kPictureList)});
  });
  PressKey(ids::kPictureList, VK_DOWN);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 3);
  EXPECT_EQ(CodesFrom(ids::kPictureList), std::vector<int>{notify::kListSelChange});
  PressKey(ids::kPictureList, VK_DELETE);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{VK_DOWN, 2}, {kVirtualKeyDelete, 3}}));
}

TEST_F(Win32DialogTest, ComboDropsDownBelowTheBoxAtItsTemplateHeightWithAScrollBar) {
  // Fifty lines are more than the template's height can show, which is what makes the scroll bar
  // necessary.
  for (int i = 0; i < 50; ++i)
    dialog->ComboAddString(ids::kPictureCombo, "[" + std::to_string(10 + i));
  HWND combo = Control(ids::kPictureCombo);
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless the structure's size is filled in beforehand.
  info.cbSize = sizeof info;
  ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
  ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  RECT box{}, list{};
  ::GetWindowRect(combo, &box);
  ::GetWindowRect(info.hwndList, &list);
  // The rectangle comes out in the dialog's client pixels, while GetWindowRect gives screen
  // pixels, so both corners are mapped to the desktop before anything is compared.
  RECT full = DialogUnits(Ours().Handle(), 512, 140, 96, 128);  // the box with its list
  ::MapWindowPoints(Ours().Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&full), 2);
  const int line = int(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_TRUE(::IsWindowVisible(info.hwndList));
  // The list may overlap the lower border of the box by one pixel.
  EXPECT_GE(list.top, box.bottom - 1);
  // Whole lines: at most one line short of the template's bottom, never past it.
  EXPECT_LE(list.bottom, full.bottom);
  EXPECT_GE(list.bottom, full.bottom - line - 2);
  EXPECT_TRUE(::GetWindowLongW(info.hwndList, GWL_STYLE) & WS_VSCROLL);
  ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);

  // The box itself is one line, ending above the control the template puts under it.
  RECT below{};
  ::GetWindowRect(Control(ids::kSoundCombo), &box);
  ::GetWindowRect(Control(ids::kNoSound), &below);
  EXPECT_LT(box.bottom, below.top);
}

TEST_F(Win32DialogTest, ComboNotifiesOnlyTheUsersChoice) {
  for (const char* line : {"[00]a", "[01]b", "[02]c"})
    dialog->ComboAddString(ids::kPictureCombo, line);
  dialog->ComboSetCurSel(ids::kPictureCombo, 1);
  dialog->ComboSetCurSel(ids::kPictureCombo, -1);
  dialog->ComboSetCurSel(ids::kPictureCombo, 0);
  Settle();
  EXPECT_TRUE(CodesFrom(ids::kPictureCombo).empty());

  PressKey(ids::kPictureCombo, VK_DOWN);
  EXPECT_EQ(CodesFrom(ids::kPictureCombo), std::vector<int>{notify::kComboSelChange});
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), 1);
  EXPECT_EQ(dialog->GetItemText(ids::kPictureCombo, 256), "[01]b");
}

TEST_F(Win32DialogTest, EditNotifiesEveryChangeOnceAndProgramChangesBeforeSetItemTextReturns) {
  dialog->SetItemText(ids::kDisplayTime, "12");
  // Checked without handling any messages first: the notification has to reach the procedure
  // inside SetItemText, not through the queue.
  EXPECT_EQ(CodesFrom(ids::kDisplayTime), std::vector<int>{notify::kEditUpdate});
  // The same text again still notifies: the editor rewrites the step line on it.
  dialog->SetItemText(ids::kDisplayTime, "12");
  EXPECT_EQ(CodesFrom(ids::kDisplayTime).size(), 2u);
  Settle();
  // The count is still 2 after the queue is empty, so neither change is reported a second time
  // later.
  EXPECT_EQ(CodesFrom(ids::kDisplayTime).size(), 2u);

  received.clear();
  dialog->SetItemText(ids::kPilotName, "");
  // Emptying the field is a program change and may notify as well; clearing again leaves just the
  // typed characters to be counted.
  received.clear();
  ::SetFocus(Control(ids::kPilotName));
  for (wchar_t typed : std::wstring(L"\u5C71\u7530")) {  // 山田
    ::PostMessageW(Control(ids::kPilotName), WM_CHAR, typed, 1);
  }
  Settle();
  // One update for each of the two characters.
  EXPECT_EQ(CodesFrom(ids::kPilotName), std::vector<int>(2, notify::kEditUpdate));
  EXPECT_EQ(dialog->GetItemText(ids::kPilotName, 256), cp932::Literal("山田"));
}

TEST_F(Win32DialogTest, TypedOrPastedTextWithoutCodePage932FormIsRefused) {
  dialog->SetItemText(ids::kPilotName, cp932::Literal("名前"));
  HWND edit = Control(ids::kPilotName);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 2, 2);
  // Setting the starting text above has notified already, and the test ends by expecting no code
  // at all from this control.
  received.clear();
  // 한, then 😀 as its two surrogate halves, then Ā.
  for (wchar_t typed : {wchar_t(0xD55C), wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0x0100)})
    ::PostMessageW(edit, WM_CHAR, typed, 1);
  // The typed characters are handled before the paste, which is sent directly and would otherwise
  // overtake them.
  Settle();
  ASSERT_TRUE(::OpenClipboard(edit));
  ::EmptyClipboard();
  // The clipboard takes movable memory only. Three units hold a, 한 and the closing zero. Once
  // SetClipboardData succeeds the system owns the block, so it is not freed here.
  HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 3 * sizeof(wchar_t));
  std::memcpy(::GlobalLock(text), L"a\uD55C", 3 * sizeof(wchar_t));
  ::GlobalUnlock(text);
  ::SetClipboardData(CF_UNICODETEXT, text);
  ::CloseClipboard();
  ::SendMessageW(edit, WM_PASTE, 0, 0);
  Settle();
  // The paste is refused as a whole: a has a form in code page 932, yet it does not go in without
  // 한. No update is sent, since the text never changed.
  EXPECT_TRUE(CodesFrom(ids::kPilotName).empty());
  EXPECT_EQ(dialog->GetItemText(ids::kPilotName, 256), cp932::Literal("名前"));
  // What has a form goes in.
  ::PostMessageW(edit, WM_CHAR, L'x', 1);
  Settle();
  EXPECT_EQ(dialog->GetItemText(ids::kPilotName, 256), cp932::Literal("名前x"));
}

TEST_F(Win32DialogTest, MenuShowsShortcutsAndAGreyedItemsShortcutDoesNothing) {
  // Loading the table does two things checked below: it makes the keys work, and it adds the key's
  // name after a tab in the menu item's text.
  dialog->SetAccelerators("MAINACCEL");
  wchar_t text[64] = {};
  ::GetMenuStringW(Ours().Menu(), UINT(ids::kMenuUndo), text, 64, MF_BYCOMMAND);
  EXPECT_NE(std::wstring(text).find(L"\tCtrl+Z"), std::wstring::npos);

  FillList(*dialog, ids::kPictureList, 3);
  // The keys go to the list, not to the menu, so the shortcut has to be picked out by the dialog's
  // loop before the list gets the key. Both arrive with the code of a click.
  PressKey(ids::kPictureList, 'Z', true);
  PressKey(ids::kPictureList, VK_F5);
  EXPECT_EQ(CodesFrom(ids::kMenuUndo), std::vector<int>{notify::kClicked});
  EXPECT_EQ(CodesFrom(ids::kPlay), std::vector<int>{notify::kClicked});

  received.clear();
  // Greying the item must stop its shortcut too, and enabling it again must bring the shortcut
  // back without the table being loaded anew.
  dialog->EnableMenuItem(ids::kMenuUndo, false);
  PressKey(ids::kPictureList, 'Z', true);
  EXPECT_TRUE(CodesFrom(ids::kMenuUndo).empty());
  dialog->EnableMenuItem(ids::kMenuUndo, true);
  PressKey(ids::kPictureList, 'Z', true);
  EXPECT_EQ(CodesFrom(ids::kMenuUndo), std::vector<int>{notify::kClicked});
}

// A WM_DROPFILES as the shell posts it: the files and the point in the dialog's client area.
HDROP MakeDrop(POINT at, const std::vector<std::wstring>& paths) {
  // Each path ends in a zero and one more zero ends the list: a and bc become a, 0, b, c, 0, 0.
  // Without the last one a reader would run past the block.
  std::wstring list;
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  // The header and the names share one block. The size is in bytes, two for each UTF-16 unit.
  HGLOBAL memory =
      ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size() * 2);
  auto* files = static_cast<DROPFILES*>(::GlobalLock(memory));
  // An offset from the start of the header, not a pointer: the names begin right behind it.
  files->pFiles = sizeof(DROPFILES);
  files->pt = at;
  files->fNC = FALSE;
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), list.size() * 2);
  ::GlobalUnlock(memory);
  // The block is not freed here; it leaves with the message as its handle.
  return static_cast<HDROP>(memory);
}

TEST_F(Win32DialogTest, DropArrivesWithTheControlAndTheLineUnderIt) {
  dialog->AcceptFileDrops();
  FillList(*dialog, ids::kPictureList, 5);
  HWND top = Ours().Handle();
  HWND list = Control(ids::kPictureList);
  // List points are relative to the list, but a drop carries its point relative to the dialog, so
  // they are converted first.
  auto inDialog = [&](POINT inList) {
    ::MapWindowPoints(list, top, &inList, 1);
    return inList;
  };
  RECT client{};
  ::GetClientRect(list, &client);
  struct Case {
    const char* where;
    POINT at;
    int controlId;
    int line;
  };
  const Case cases[] = {
      {"line 3", inDialog(LinePoint(ids::kPictureList, 3)), ids::kPictureList, 3},
      {"below the lines", inDialog(POINT{10, client.bottom - 3}), ids::kPictureList, -1},
      {"the dialog itself", POINT{2, 2}, 0, -1},
  };
  // A drop off the lines still names the list but gives line -1; a drop on bare dialog gives
  // control 0 and -1.
  for (const Case& c : cases) {
    drops.clear();
    ::PostMessageW(
        top, WM_DROPFILES,
        reinterpret_cast<WPARAM>(MakeDrop(c.at, {L"C:\\pilots\\a.png", L"C:\\p\\\uD55C.png"})), 0);
    Settle();
    ASSERT_EQ(drops.size(), 1u) << c.where;
    EXPECT_EQ(drops[0].controlId, c.controlId) << c.where;
    EXPECT_EQ(drops[0].line, c.line) << c.where;
    ASSERT_EQ(drops[0].files.size(), 2u) << c.where;
    EXPECT_EQ(drops[0].files[0].path, "C:/pilots/a.png");
    EXPECT_TRUE(drops[0].files[0].usable);
    EXPECT_FALSE(drops[0].files[1].usable);  // 한 has no code page 932 form
    // The path has simply lost the character and names another file, so usable must be checked
    // before path is used. Backslashes have become slashes here, while shown keeps them and is
    // UTF-8.
    EXPECT_EQ(drops[0].files[1].path, "C:/p/.png");
    // What a message names it by: the path as the system shows it.
    EXPECT_EQ(drops[0].files[1].shown, "C:\\p\\\xED\x95\x9C.png");
  }
}

}  // namespace
