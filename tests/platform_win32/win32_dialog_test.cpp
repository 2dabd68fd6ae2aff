// MAINDLG built by the Win32 dialog manager: its size from the template's dialog units, the
// real controls' notifications (only the user's changes), lines in byte order, texts read back
// as set, shortcuts of greyed items, drops.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "platform/win32/win32_text.h"
#include "resources/control_ids.h"
#include "win32_dialog_fixture.h"

namespace {

namespace ids = ::ids;

// Exercises one real dialog from creation to destruction, and the event pump behind it. The
// fixture's procedure logs each message in received and then calls onMessage, through which a test
// can answer a message such as kClose. Posted input has no effect until Settle or another pump
// call runs, while SetItemText notifies before it returns; the checks before and after Settle rely
// on that difference. Tests clear received between phases because CodesFrom and Count look at the
// whole log. The last tests cover the order of closing and destroying, and which messages the pump
// holds back.
void FillList(Dialog& d, int id, int lines) {
  for (int i = 0; i < lines; ++i) d.ListAddString(id, "line " + std::to_string(i));
}

// As the dialog manager places a control: its position and its size each mapped from dialog
// units to pixels.
RECT DialogUnits(HWND dialog, int x, int y, int width, int height) {
  RECT r{x, y, width, height};
  ::MapDialogRect(dialog, &r);
  // The mapped right and bottom are still a width and a height, so they are added to the mapped
  // corner to give real edges.
  return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
}

TEST_F(Win32DialogTest, ClientAreaAndControlsAreTheirDialogUnitsInPixels) {
  HWND top = Ours().Handle();
  // The menu bar is outside the template's client area.
  ASSERT_NE(::GetMenu(top), nullptr);
  // Starting at 0, 0 makes right and bottom equal to the client width and height.
  RECT client = DialogUnits(top, 0, 0, 637, 426);
  EXPECT_EQ(dialog->Self().GetClientRect().Width(), client.right);
  EXPECT_EQ(dialog->Self().GetClientRect().Height(), client.bottom);

  struct Case {
    int id, x, y, w, h;
  };
  // The controls lie in different parts of the dialog, so an error in either base unit grows with
  // the distance from the corner and shows up.
  for (Case c : {Case{ids::kPictureList, 4, 44, 136, 253}, Case{ids::kSoundList, 150, 44, 136, 364},
                 Case{ids::kPlay, 508, 219, 105, 27}, Case{ids::kMessage, 325, 263, 295, 12},
                 Case{ids::kPictureBox, 4, 309, 123, 89}}) {
    // Names the control in a failure message, since the expectations are the same for each pass.
    SCOPED_TRACE(c.id);
    ASSERT_NE(dialog->Item(c.id), nullptr);
    const RECT expected = DialogUnits(top, c.x, c.y, c.w, c.h);
    const Rect r = dialog->Item(c.id)->GetWindowRect();
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
  }
}

// "MS Shell Dlg" stands for a face with Japanese glyphs (the Wine prefix's font substitute).
TEST_F(Win32DialogTest, DialogFontShowsJapaneseTexts) {
  HWND top = Ours().Handle();
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(top, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HDC dc = ::GetDC(top);
  HGDIOBJ old = ::SelectObject(dc, font);
  // Asked with no buffer, the function returns the bytes needed for the structure and the names
  // behind it; a failure gives 0 and so an empty vector.
  std::vector<char> metrics(::GetOutlineTextMetricsW(dc, 0, nullptr));
  ASSERT_FALSE(metrics.empty());
  auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(metrics.data());
  ::GetOutlineTextMetricsW(dc, UINT(metrics.size()), outline);
  // The field is typed as a pointer but holds an offset in bytes, so it is added to the start of
  // the buffer to reach the name.
  const std::wstring family(
      reinterpret_cast<const wchar_t*>(metrics.data() + size_t(outline->otmpFamilyName)));
  WORD glyph = 0;
  ::GetGlyphIndicesW(dc, L"\u753B", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);  // 画
  ::SelectObject(dc, old);
  ::ReleaseDC(top, dc);
  EXPECT_EQ(family, L"Noto Sans CJK JP");
  // With the flag passed above, 0xFFFF marks a character the font has no glyph for.
  EXPECT_NE(glyph, 0xFFFF);
}

TEST_F(Win32DialogTest, InitDialogArrivesFirstWithControlsReadyAndWindowNotYetShown) {
  bool sawControls = false, wasVisible = true;
  // The fixture's dialog is already shown, so a second one is created to look at the window from
  // inside its own kInitDialog.
  auto second = windows.CreateDialogFromTemplate(
      "MAINDLG", [&](Dialog& d, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == msg::kInitDialog) {
          sawControls = d.Item(ids::kPictureList) != nullptr;
          wasVisible = ::IsWindowVisible(static_cast<Win32Dialog&>(d).Handle());
        }
        return 0;
      });
  EXPECT_TRUE(sawControls);
  EXPECT_FALSE(wasVisible);
  // By the time creation returns the window is visible, without any message being pumped by the
  // test.
  EXPECT_TRUE(::IsWindowVisible(static_cast<Win32Dialog&>(*second).Handle()));
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().message, msg::kInitDialog);
  // An unknown template gives null instead of a dialog, also with no procedure.
  EXPECT_EQ(windows.CreateDialogFromTemplate("NO-SUCH-DIALOG", nullptr), nullptr);
}

// The program's calls go first and must leave the log empty, even after Settle; then a click and a
// double-click on the same control must each be logged.
TEST_F(Win32DialogTest, ListNotifiesSelectionChangesOnlyWhenTheUserMakesThem) {
  FillList(*dialog, ids::kPictureList, 5);
  dialog->ListSetCurSel(ids::kPictureList, 1);
  dialog->ListSetCurSel(ids::kPictureList, -1);
  dialog->ListResetContent(ids::kPictureList);
  // The reset emptied the list, so it is filled again for the clicks below.
  FillList(*dialog, ids::kPictureList, 5);
  Settle();
  EXPECT_TRUE(CodesFrom(ids::kPictureList).empty());

  Click(ids::kPictureList, LinePoint(ids::kPictureList, 3));
  EXPECT_EQ(CodesFrom(ids::kPictureList), std::vector<int>{notify::kListSelChange});
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 3);

  received.clear();
  Click(ids::kPictureList, LinePoint(ids::kPictureList, 3), true);
  // Down and up give the selection change, the following double-click message gives kListDblClk,
  // and no second selection change comes.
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
  // The five lines end well above this point, so it belongs to the list but to no line.
  Click(ids::kPictureList, POINT{10, client.bottom - 3}, true);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 2);
  EXPECT_TRUE(CodesFrom(ids::kPictureList).empty());

  // The right button selects nothing.
  const POINT line1 = LinePoint(ids::kPictureList, 1);
  ::PostMessageW(Control(ids::kPictureList), WM_RBUTTONDOWN, MK_RBUTTON,
                 MAKELPARAM(line1.x, line1.y));
  ::PostMessageW(Control(ids::kPictureList), WM_RBUTTONUP, 0, MAKELPARAM(line1.x, line1.y));
  Settle();
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 2);
  EXPECT_TRUE(CodesFrom(ids::kPictureList).empty());
}

TEST_F(Win32DialogTest, ListKeyHookSeesTheKeyBeforeTheListMoves) {
  FillList(*dialog, ids::kPictureList, 10);
  dialog->ListSetCurSel(ids::kPictureList, 2);
  std::vector<std::pair<int, int>> seen;  // (virtual key, selection when seen)
  dialog->SetListKeyHook(ids::kPictureList, [&](int key) {
    // The hook runs inside PressKey while the key is being handled, so the selection stored here
    // is the one from before the list reacts.
    seen.push_back({key, dialog->ListGetCurSel(ids::kPictureList)});
  });
  PressKey(ids::kPictureList, VK_DOWN);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 3);
  EXPECT_EQ(CodesFrom(ids::kPictureList), std::vector<int>{notify::kListSelChange});
  PressKey(ids::kPictureList, VK_DELETE);
  // Down was seen at 2 and moved the list to 3, where Delete was then seen. VK_DELETE must reach
  // the hook as kVirtualKeyDelete.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{VK_DOWN, 2}, {kVirtualKeyDelete, 3}}));
}

TEST_F(Win32DialogTest, ComboDropsDownBelowTheBoxAtItsTemplateHeightWithAScrollBar) {
  // The texts run from [10 to [59, enough lines to overflow the dropped list.
  for (int i = 0; i < 50; ++i)
    dialog->ComboAddString(ids::kPictureCombo, "[" + std::to_string(10 + i));
  HWND combo = Control(ids::kPictureCombo);
  COMBOBOXINFO info{};
  // The system uses this field to recognise the structure, and the call fails without it.
  info.cbSize = sizeof info;
  ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
  ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  RECT box{}, list{};
  ::GetWindowRect(combo, &box);
  ::GetWindowRect(info.hwndList, &list);
  // The 128 units cover the closed box and the list together. The rectangle is then mapped to the
  // screen, where GetWindowRect reports its own.
  RECT full = DialogUnits(Ours().Handle(), 512, 140, 96, 128);  // the box with its list
  ::MapWindowPoints(Ours().Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&full), 2);
  const int line = int(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_TRUE(::IsWindowVisible(info.hwndList));
  EXPECT_GE(list.top, box.bottom - 1);
  // Whole lines: at most one line short of the template's bottom, never past it.
  EXPECT_LE(list.bottom, full.bottom);
  // The list shows whole lines, so up to one line height may stay unused, with 2 pixels more for
  // the borders: a line of 20 and a bottom at 600 accept 578 to 600.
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
  // Selecting 0 last fixes where the Down key starts, so its result of 1 is certain.
  dialog->ComboSetCurSel(ids::kPictureCombo, 0);
  Settle();
  EXPECT_TRUE(CodesFrom(ids::kPictureCombo).empty());

  PressKey(ids::kPictureCombo, VK_DOWN);
  EXPECT_EQ(CodesFrom(ids::kPictureCombo), std::vector<int>{notify::kComboSelChange});
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), 1);
  EXPECT_EQ(dialog->GetItemText(ids::kPictureCombo, 256), "[01]b");
}

// Each index returned by ComboAddString is checked against the lines present at that moment;
// afterwards the whole order is read twice, from the dialog and from the control itself.
TEST_F(Win32DialogTest, SortedComboInsertsEachLineAtItsPlaceInByteOrder) {
  // Byte order of code page 932, not the locale's order nor Unicode's: "￥" is 81 8F and comes
  // before "亜" 88 9F, though U+FFE5 > U+4E9C; "B" comes before "b"; an equal line goes after
  // the ones already there.
  const std::string yen = cp932::Literal("￥"), a = cp932::Literal("亜");
  struct Add {
    std::string text;
    int index;
  };
  // The second line goes in front of the first; 亜 goes to 2 and ￥ then takes 2 and pushes it to 3.
  // [01]B takes 1, which moves [01]b to 2, so the second [01]b goes to 3, behind its equal.
  for (const Add& add : {Add{"[01]b", 0}, Add{"[00]x", 0}, Add{a, 2}, Add{yen, 2}, Add{"[01]B", 1},
                         Add{"[01]b", 3}}) {
    EXPECT_EQ(dialog->ComboAddString(ids::kPictureCombo, add.text), add.index) << add.text;
  }
  const std::vector<std::string> expected{"[00]x", "[01]B", "[01]b", "[01]b", yen, a};
  HWND combo = Control(ids::kPictureCombo);
  ASSERT_EQ(dialog->ComboGetCount(ids::kPictureCombo), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(dialog->ComboGetText(ids::kPictureCombo, i), expected[size_t(i)]) << i;
    // The control shows them in that order too.
    wchar_t shown[32] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(shown));
    // The control holds UTF-16, so the expected bytes are converted before comparing.
    EXPECT_EQ(shown, win32_text::FromCp932(expected[size_t(i)])) << i;
  }
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), -1);  // adding never selects
}

TEST_F(Win32DialogTest, EditNotifiesEveryChangeOnceAndProgramChangesBeforeSetItemTextReturns) {
  dialog->SetItemText(ids::kDisplayTime, "12");
  // Checked without pumping: the notification has arrived by the time SetItemText returns.
  EXPECT_EQ(CodesFrom(ids::kDisplayTime), std::vector<int>{notify::kEditUpdate});
  // The same text again still notifies: the editor rewrites the step line on it.
  dialog->SetItemText(ids::kDisplayTime, "12");
  EXPECT_EQ(CodesFrom(ids::kDisplayTime).size(), 2u);
  Settle();
  // Still 2 after the queue is empty, so neither change was told a second time.
  EXPECT_EQ(CodesFrom(ids::kDisplayTime).size(), 2u);

  received.clear();
  dialog->SetItemText(ids::kPilotName, "");
  // The call above notifies as well, and its entry must not be counted with the typing.
  received.clear();
  ::SetFocus(Control(ids::kPilotName));
  for (wchar_t typed : std::wstring(L"\u5C71\u7530")) {  // 山田
    ::PostMessageW(Control(ids::kPilotName), WM_CHAR, typed, 1);
  }
  Settle();
  // One update for each typed character, not one for each of its bytes.
  EXPECT_EQ(CodesFrom(ids::kPilotName), std::vector<int>(2, notify::kEditUpdate));
  EXPECT_EQ(dialog->GetItemText(ids::kPilotName, 256), cp932::Literal("山田"));
}

TEST_F(Win32DialogTest, TypedOrPastedTextWithoutCodePage932FormIsRefused) {
  dialog->SetItemText(ids::kPilotName, cp932::Literal("名前"));
  HWND edit = Control(ids::kPilotName);
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 2, 2);
  // Drops the entry from SetItemText, so that the log stays empty exactly when all refused input
  // is silent.
  received.clear();
  // 한, then 😀 as its two surrogate halves, then Ā.
  for (wchar_t typed : {wchar_t(0xD55C), wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0x0100)})
    ::PostMessageW(edit, WM_CHAR, typed, 1);
  Settle();
  ASSERT_TRUE(::OpenClipboard(edit));
  ::EmptyClipboard();
  HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 3 * sizeof(wchar_t));
  // The third unit copied is the literal's own ending zero, which marks the end of clipboard text.
  std::memcpy(::GlobalLock(text), L"a\uD55C", 3 * sizeof(wchar_t));
  ::GlobalUnlock(text);
  ::SetClipboardData(CF_UNICODETEXT, text);
  ::CloseClipboard();
  ::SendMessageW(edit, WM_PASTE, 0, 0);
  Settle();
  // Both the four typed units and the paste left no trace. One character without a form refuses
  // the whole paste, so its leading a is missing too.
  EXPECT_TRUE(CodesFrom(ids::kPilotName).empty());
  EXPECT_EQ(dialog->GetItemText(ids::kPilotName, 256), cp932::Literal("名前"));
  // What has a form goes in.
  ::PostMessageW(edit, WM_CHAR, L'x', 1);
  Settle();
  EXPECT_EQ(dialog->GetItemText(ids::kPilotName, 256), cp932::Literal("名前x"));
}

// Follows the selection through deletions: it is cleared when its own line goes, and keeps to its
// line when an earlier one goes.
TEST_F(Win32DialogTest, DeletingTheSelectedLineLeavesNoSelection) {
  for (const char* line : {"a", "b", "c"}) dialog->ListAddString(ids::kPictureList, line);
  dialog->ListSetCurSel(ids::kPictureList, 1);
  dialog->ListDeleteString(ids::kPictureList, 1);
  // The selection does not pass to c, although c now has the deleted line's index.
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), -1);
  EXPECT_EQ(dialog->ListGetText(ids::kPictureList, 1), "c");
  // The list is now a, c. Selecting c at 1 and deleting a must leave c selected at 0.
  dialog->ListSetCurSel(ids::kPictureList, 1);
  dialog->ListDeleteString(ids::kPictureList, 0);  // the selection moves with its line
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 0);
  // One line is left, so 50 is out of range; it clears the selection instead of being ignored.
  dialog->ListSetCurSel(ids::kPictureList, 50);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), -1);
  // An index past the end is refused with -1 and not taken as an append.
  EXPECT_EQ(dialog->ListInsertString(ids::kPictureList, 9, "no"), -1);
}

TEST_F(Win32DialogTest, TextsReadBackAsTheBytesThatWereSetAndFitTheBuffer) {
  // ED 40 and FA 5C are two code page 932 forms of one character (U+7E8A); 5C as a trail
  // byte; 81 alone at the end and 80 do not decode at all.
  for (const std::string& bytes :
       {std::string("\xED\x40"), std::string("\xFA\x5C"), std::string("a\x95\x5C"),
        std::string("bad\x80"), std::string("cut\x81")}) {
    // Empties the list so that index 0 is the line just added.
    dialog->ListResetContent(ids::kPictureList);
    dialog->ListAddString(ids::kPictureList, bytes);
    // Comparing bytes matters here: a plain trip through Unicode could not give back both forms of
    // one character, nor the bytes that do not decode.
    EXPECT_EQ(dialog->ListGetText(ids::kPictureList, 0), bytes);
    dialog->SetItemText(ids::kPilotName, bytes);
    EXPECT_EQ(dialog->GetItemText(ids::kPilotName, 256), bytes);
  }
  const std::string text = cp932::Literal("aあい表");  // 1 + 2 + 2 + 2 bytes; 表 is 95 5C
  dialog->SetItemText(ids::kPilotName, text);
  struct Case {
    size_t buffer;
    size_t bytes;
  };
  // The buffer size includes the ending zero, and a character that does not fit is left out whole.
  // A size of 3 leaves 2 bytes, too few for a and あ, so 1 byte comes back; 4 gives 3, 7 gives 5
  // and 8 gives all 7. Sizes 0 and 1 give an empty text.
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{4, 3}, Case{7, 5}, Case{8, 7},
                 Case{256, 7}}) {
    EXPECT_EQ(dialog->GetItemText(ids::kPilotName, c.buffer), text.substr(0, c.bytes)) << c.buffer;
  }
}

TEST_F(Win32DialogTest, MenuShowsShortcutsAndAGreyedItemsShortcutDoesNothing) {
  dialog->SetAccelerators("MAINACCEL");
  wchar_t text[64] = {};
  ::GetMenuStringW(Ours().Menu(), UINT(ids::kMenuUndo), text, 64, MF_BYCOMMAND);
  EXPECT_NE(std::wstring(text).find(L"\tCtrl+Z"), std::wstring::npos);

  FillList(*dialog, ids::kPictureList, 3);
  // The keys go to the list, so a command from kMenuUndo or kPlay can come from the shortcut table
  // alone.
  PressKey(ids::kPictureList, 'Z', true);
  PressKey(ids::kPictureList, VK_F5);
  EXPECT_EQ(CodesFrom(ids::kMenuUndo), std::vector<int>{notify::kClicked});
  EXPECT_EQ(CodesFrom(ids::kPlay), std::vector<int>{notify::kClicked});

  received.clear();
  dialog->EnableMenuItem(ids::kMenuUndo, false);
  // The same key as before, with the item greyed as the one difference.
  PressKey(ids::kPictureList, 'Z', true);
  EXPECT_TRUE(CodesFrom(ids::kMenuUndo).empty());
  dialog->EnableMenuItem(ids::kMenuUndo, true);
  // The shortcut works again at once, without the table being set a second time.
  PressKey(ids::kPictureList, 'Z', true);
  EXPECT_EQ(CodesFrom(ids::kMenuUndo), std::vector<int>{notify::kClicked});
}

// A WM_DROPFILES as the shell posts it: the files and the point in the dialog's client area.
HDROP MakeDrop(POINT at, const std::vector<std::wstring>& paths) {
  std::wstring list;
  // Zero-separated names, closed by an extra zero that tells the reader where the list stops.
  for (const std::wstring& path : paths) list += path + L'\0';
  list += L'\0';
  HGLOBAL memory =
      ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size() * 2);
  auto* files = static_cast<DROPFILES*>(::GlobalLock(memory));
  // The names start right behind the structure, at this distance in bytes from its beginning.
  files->pFiles = sizeof(DROPFILES);
  files->pt = at;
  files->fNC = FALSE;
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), list.size() * 2);
  ::GlobalUnlock(memory);
  // The handle goes out with the message, whose receiver is the one to release it under the
  // shell's rules, so nothing frees it here.
  return static_cast<HDROP>(memory);
}

TEST_F(Win32DialogTest, DropArrivesWithTheControlAndTheLineUnderIt) {
  dialog->AcceptFileDrops();
  FillList(*dialog, ids::kPictureList, 5);
  HWND top = Ours().Handle();
  HWND list = Control(ids::kPictureList);
  // Converts from the list's client area to the dialog's, the coordinates that a drop uses.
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
  // The three points separate the two results: control and line, control without a line, and
  // neither.
  const Case cases[] = {
      {"line 3", inDialog(LinePoint(ids::kPictureList, 3)), ids::kPictureList, 3},
      {"below the lines", inDialog(POINT{10, client.bottom - 3}), ids::kPictureList, -1},
      {"the dialog itself", POINT{2, 2}, 0, -1},
  };
  for (const Case& c : cases) {
    // Each pass expects exactly one drop, so the one from the pass before must go.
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
    // The path uses forward slashes and lacks the character without a form. The entry is kept and
    // marked unusable, so the count of files still matches what was dropped.
    EXPECT_EQ(drops[0].files[1].path, "C:/p/.png");
  }
}

// A posted menu command makes the procedure call PostClose; the close request that follows makes
// it call Destroy, and that delivers kDestroy to the dialog and its child. The second half then
// uses the destroyed dialog.
TEST_F(Win32DialogTest, DestroyFromTheCloseRequestDeliversDestroyOnceToDialogAndChild) {
  int childDestroys = 0;
  dialog->CreateChild("D3DDLG", [&](Dialog&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
    childDestroys += message == msg::kDestroy;
    return 0;
  });
  // Taken before the destruction, because Item returns null afterwards and the pointer is used
  // again below.
  Window* box = dialog->Item(ids::kPictureBox);
  HWND top = Ours().Handle();
  // Destroy is called from inside the procedure, while kClose is still being handled, so
  // destruction has to work from within a message.
  onMessage = [](Dialog& d, uint32_t message, int id, int) {
    if (message == msg::kCommand && id == ids::kMenuExit) d.PostClose();
    if (message == msg::kClose) d.Destroy();
    if (message == msg::kDestroy) {
      EXPECT_NE(d.Item(ids::kPictureList), nullptr);  // still there while it is told
    }
  };
  ::PostMessageW(top, WM_COMMAND, MAKEWPARAM(ids::kMenuExit, 0), 0);
  // One call carries the whole chain, since Settle repeats until nothing is left of what the
  // handlers posted.
  Settle();
  EXPECT_EQ(Count(msg::kClose), 1);
  EXPECT_EQ(Count(msg::kDestroy), 1);
  EXPECT_EQ(childDestroys, 1);
  EXPECT_TRUE(dialog->IsDestroyed());
  EXPECT_FALSE(::IsWindow(top));
  EXPECT_EQ(dialog->Item(ids::kPictureList), nullptr);

  // What the editor may still hold keeps working, doing nothing.
  EXPECT_EQ(box->GetClientRect().Width(), 0);
  uint32_t pixel = 0;
  box->ShowPixels(&pixel, 1, 1, 1);
  dialog->SetItemText(ids::kPilotName, "x");
  // Destroying or closing a second time adds no message, which the two counts below confirm after
  // the queue is emptied.
  dialog->Destroy();
  dialog->PostClose();
  Settle();
  EXPECT_EQ(Count(msg::kDestroy), 1);
  EXPECT_EQ(Count(msg::kClose), 1);
}

// Destroys the system window directly, without Destroy or a close request; the dialog and its
// child must be told once each all the same.
TEST_F(Win32DialogTest, AWindowDestroyedFromOutsideIsDestroyedAllTheSame) {
  int childDestroys = 0;
  dialog->CreateChild("D3DDLG", [&](Dialog&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
    childDestroys += message == msg::kDestroy;
    return 0;
  });
  ::DestroyWindow(Ours().Handle());
  Settle();
  EXPECT_EQ(Count(msg::kDestroy), 1);
  EXPECT_EQ(childDestroys, 1);
  EXPECT_TRUE(dialog->IsDestroyed());
  // The dialog object still exists, but it gives out no handle to the window that is gone.
  EXPECT_EQ(Win32WindowHandle(&dialog->Self()), nullptr);
}

TEST_F(Win32DialogTest, PictureBoxShowsTheImageOpaqueAndPaintArrives) {
  EXPECT_GE(Count(msg::kPaint), 1);  // the first show
  // Moved to a known size at its old position; the image is then made to match the client area,
  // which need not equal the outer 100 by 75.
  Window* box = dialog->Item(ids::kStepPictureBox);
  box->MoveWindow(box->GetWindowRect().left, box->GetWindowRect().top, 100, 75);
  const Rect client = box->GetClientRect();
  // The top byte is 0, which would mean fully transparent if it were read as alpha; the box has to
  // treat the pixel as opaque.
  std::vector<uint32_t> pixels(size_t(client.Width()) * size_t(client.Height()), 0x00336699);
  box->ShowPixels(pixels.data(), client.Width(), client.Height(), client.Width());
  Settle();
  HWND handle = Win32WindowHandle(box);
  ASSERT_NE(handle, nullptr);
  ::InvalidateRect(handle, nullptr, TRUE);
  ::UpdateWindow(handle);
  HDC dc = ::GetDC(handle);
  const COLORREF shown = ::GetPixel(dc, client.Width() / 2, client.Height() / 2);
  ::ReleaseDC(handle, dc);
  // The pixel stores red highest and COLORREF stores it lowest, so the channels are compared
  // through RGB.
  EXPECT_EQ(shown, RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(Win32WindowHandle(nullptr), nullptr);
}

TEST_F(Win32DialogTest, IconComesFromTheIconResourceBigAndSmall) {
  HWND top = Ours().Handle();
  dialog->SetIcon("NO-SUCH-ICON");
  // An unknown name sets no icon and raises no error.
  EXPECT_EQ(::SendMessageW(top, WM_GETICON, ICON_BIG, 0), 0);
  dialog->SetIcon("ICON");
  for (WPARAM size : {WPARAM(ICON_BIG), WPARAM(ICON_SMALL)}) {
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(top, WM_GETICON, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    // The two bitmaps that come back belong to the caller and are deleted below, once for each
    // size.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP colour{};
    ::GetObjectW(info.hbmColor, sizeof colour, &colour);
    // Both requests, big and small, must give a bitmap of 32 by 32.
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }
}

TEST_F(Win32DialogTest, PendingEventsAreReportedUntilNoneIsLeft) {
  // Creation may have left messages behind, and the first expectation needs an empty queue.
  Settle();
  EXPECT_FALSE(windows.ProcessPendingEvents());
  dialog->PostClose();
  // PostClose queues the request, so the procedure has not seen it yet.
  EXPECT_EQ(Count(msg::kClose), 0);
  EXPECT_TRUE(windows.ProcessPendingEvents());
  EXPECT_EQ(Count(msg::kClose), 1);
  // This test's procedure does not answer kClose, and an unanswered request leaves the dialog
  // open.
  EXPECT_FALSE(dialog->IsDestroyed());
  Settle();
  EXPECT_FALSE(windows.ProcessPendingEvents());
}

// Queues a close request, a button click and a repaint, then shows that ProcessEventsExceptInput
// handles the repaint and leaves the other two in place for the next full pump.
TEST_F(Win32DialogTest, WorkThatKeepsTheUserWaitingPaintsButStartsNoCommand) {
  Settle();
  // Taken after Settle, so paints from the first show are not counted as new.
  const int paints = Count(msg::kPaint);
  dialog->PostClose();
  ::PostMessageW(Control(ids::kAddStep), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  ::PostMessageW(Control(ids::kAddStep), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  ::InvalidateRect(Ours().Handle(), nullptr, TRUE);
  windows.ProcessEventsExceptInput();
  // Exactly one paint more: the invalidated area was painted during this call.
  EXPECT_EQ(Count(msg::kPaint), paints + 1);
  EXPECT_EQ(Count(msg::kClose), 0);
  EXPECT_TRUE(CodesFrom(ids::kAddStep).empty());
  Settle();  // afterwards they come, in order
  EXPECT_EQ(Count(msg::kClose), 1);
  EXPECT_EQ(CodesFrom(ids::kAddStep), std::vector<int>{notify::kClicked});
}

// Empty and 0 are different answers: nothing means that no quit was posted, while 0 is a posted
// code that the later 3 does not replace.
TEST(Win32WindowSystem, QuitCodeIsTheFirstOnePosted) {
  Win32WindowSystem windows;
  EXPECT_EQ(windows.QuitCode(), std::nullopt);
  windows.PostQuitMessage(0);
  windows.PostQuitMessage(3);
  EXPECT_EQ(windows.QuitCode(), 0);
}

}  // namespace
