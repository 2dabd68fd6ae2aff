// An edit box's undo is the window's: every way the system's EDIT control offers its own undo
// (its keys, a program's EM_UNDO and WM_UNDO, EM_CANUNDO, the context menu) sends the window's
// command instead, greyed with it, and the box's own history never changes its text.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "resources/control_ids.h"
#include "win32_dialog_fixture.h"

namespace {

constexpr int kBoxes[] = {ids::kDisplayTime, ids::kMessage, ids::kPilotName};

// The window with its shortcuts and a stand-in for the editor's history of one box: the
// program's text, then what is typed; undo shows the program's text again, redo the typing.
class Win32EditUndo : public Win32DialogTest {
 protected:
  void SetUp() override {
    Win32DialogTest::SetUp();
    dialog->SetAccelerators("MAINACCEL");
    onMessage = [this](Dialog& d, uint32_t message, int id, int) {
      if (message != msg::kCommand || box == 0) return;
      if (id == ids::kMenuUndo) d.SetItemText(box, "20");
      if (id == ids::kMenuRedo) d.SetItemText(box, "125");
    };
  }

  // The program's "20" in the box, then "125" typed over it.
  void TypeOverProgramsText(int id) {
    box = id;
    dialog->SetItemText(id, "20");
    HWND edit = Control(id);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t typed : std::wstring(L"125")) ::PostMessageW(edit, WM_CHAR, typed, 1);
    Settle();
    ASSERT_EQ(dialog->GetItemText(id, 256), "125");
    received.clear();
  }

  // A key pressed and released in the box with the modifiers held, as the system delivers it
  // (Alt makes them system keys).
  void PressKeys(int id, WPARAM virtualKey, bool control, bool shift, bool alt) {
    HWND window = Control(id);
    ::SetFocus(window);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_MENU] = alt ? 0x80 : 0;
    ::SetKeyboardState(keys);
    const LPARAM altBit = alt ? LPARAM(1) << 29 : 0;
    ::PostMessageW(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, 1 | altBit);
    ::PostMessageW(window, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, LPARAM(0xC0000001) | altBit);
    Settle();
    keys[VK_CONTROL] = keys[VK_SHIFT] = keys[VK_MENU] = 0;
    ::SetKeyboardState(keys);
  }

  int box = 0;  // the box the stand-in history shows
};

TEST_F(Win32EditUndo, EveryUndoAndRedoKeyInABoxIsTheWindowsCommand) {
  struct Case {
    const char* keys;
    WPARAM key;
    bool control, shift, alt;
    int command;
  };
  const Case cases[] = {
      {"Ctrl+Z", 'Z', true, false, false, ids::kMenuUndo},
      {"Ctrl+Y", 'Y', true, false, false, ids::kMenuRedo},
      {"Ctrl+Shift+Z", 'Z', true, true, false, ids::kMenuRedo},
      {"Alt+Backspace", VK_BACK, false, false, true, ids::kMenuUndo},
  };
  for (int id : kBoxes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(id) + " " + c.keys);
      TypeOverProgramsText(id);
      PressKeys(id, c.key, c.control, c.shift, c.alt);
      EXPECT_EQ(CodesFrom(c.command), std::vector<int>{notify::kClicked});
      EXPECT_EQ(CodesFrom(c.command == ids::kMenuUndo ? ids::kMenuRedo : ids::kMenuUndo).size(),
                0u);
      // Only the program's text: the box's own undo never ran.
      EXPECT_EQ(dialog->GetItemText(id, 256), c.command == ids::kMenuUndo ? "20" : "125");
      EXPECT_EQ(CodesFrom(id), std::vector<int>{notify::kEditUpdate});
    }
  }
}

TEST_F(Win32EditUndo, AProgramsUndoRequestIsTheWindowsCommandAndGreyedWithIt) {
  for (int id : kBoxes) {
    SCOPED_TRACE(id);
    TypeOverProgramsText(id);
    HWND edit = Control(id);
    EXPECT_TRUE(::SendMessageW(edit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(::SendMessageW(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(dialog->GetItemText(id, 256), "20");
    ::SendMessageW(edit, WM_CHAR, 0x19, 1);  // Ctrl+Y that no shortcut took
    EXPECT_EQ(dialog->GetItemText(id, 256), "125");
    ::SendMessageW(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(CodesFrom(ids::kMenuUndo).size(), 2u);
    EXPECT_EQ(CodesFrom(ids::kMenuRedo).size(), 1u);

    // Nothing to undo: the box's own history, which holds the typing, does not act either.
    TypeOverProgramsText(id);
    dialog->EnableMenuItem(ids::kMenuUndo, false);
    EXPECT_FALSE(::SendMessageW(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(::SendMessageW(edit, EM_UNDO, 0, 0));
    ::SendMessageW(edit, WM_UNDO, 0, 0);
    ::SendMessageW(edit, WM_CHAR, 0x1A, 1);  // Ctrl+Z that no shortcut took
    PressKeys(id, 'Z', true, false, false);
    PressKeys(id, VK_BACK, false, false, true);
    EXPECT_EQ(dialog->GetItemText(id, 256), "125");
    EXPECT_EQ(Count(msg::kCommand), 0);
    dialog->EnableMenuItem(ids::kMenuUndo, true);
  }
}

TEST_F(Win32EditUndo, WithoutShortcutsABoxHasNoUndoAtAll) {
  std::unique_ptr<Dialog> plain = windows.CreateDialogFromTemplate(
      "MAINDLG", [](Dialog&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        return message == msg::kInitDialog ? 1 : 0;
      });
  ASSERT_NE(plain, nullptr);
  plain->SetItemText(ids::kMessage, "20");
  HWND edit = static_cast<Win32Dialog&>(*plain).ItemHandle(ids::kMessage);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, WM_CHAR, L'7', 1);
  ASSERT_EQ(plain->GetItemText(ids::kMessage, 256), "7");
  EXPECT_FALSE(::SendMessageW(edit, EM_CANUNDO, 0, 0));
  ::SendMessageW(edit, EM_UNDO, 0, 0);
  ::SendMessageW(edit, WM_CHAR, 0x1A, 1);
  EXPECT_EQ(plain->GetItemText(ids::kMessage, 256), "7");
}

// What the context menu showed while it was open.
struct MenuEntry {
  std::wstring text;  // empty for a separator
  bool enabled;
  bool operator==(const MenuEntry&) const = default;
};

struct OpenMenu {
  std::vector<MenuEntry> entries;
  wchar_t mnemonic = 0;  // the entry chosen by its underlined letter; 0: none
};
OpenMenu* openMenu = nullptr;

// Runs inside the menu's own loop: reads the menu, then chooses or cancels.
void CALLBACK ReadMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  HWND window = ::FindWindowW(L"#32768", nullptr);
  HMENU menu =
      window ? reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0)) : nullptr;
  if (!menu || ::GetMenuItemCount(menu) <= 0) {
    ::EndMenu();
    return;
  }
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
    const UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
    openMenu->entries.push_back({text, !(state & (MF_GRAYED | MF_DISABLED))});
  }
  if (openMenu->mnemonic) {
    ::PostMessageW(window, WM_CHAR, openMenu->mnemonic, 1);
  } else {
    ::EndMenu();
  }
}

void CALLBACK GiveUp(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  ::EndMenu();
}

// Opens the box's context menu as the menu key does, and chooses the entry of the letter
// (0: none).
OpenMenu UseContextMenu(HWND edit, wchar_t mnemonic) {
  OpenMenu menu;
  menu.mnemonic = mnemonic;
  openMenu = &menu;
  const UINT_PTR read = ::SetTimer(nullptr, 0, 50, ReadMenu);
  const UINT_PTR giveUp = ::SetTimer(nullptr, 0, 5000, GiveUp);
  ::SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(-1, -1));
  ::KillTimer(nullptr, read);
  ::KillTimer(nullptr, giveUp);
  openMenu = nullptr;
  return menu;
}

std::vector<MenuEntry> SystemLayout(bool undo, bool selection) {
  auto text = [](const char* utf8) {
    std::wstring wide(64, L'\0');
    wide.resize(size_t(::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), 64) - 1));
    return wide;
  };
  return {{text("元に戻す(&U)"), undo},
          {L"", false},
          {text("切り取り(&T)"), selection},
          {text("コピー(&C)"), selection},
          {text("貼り付け(&P)"), bool(::IsClipboardFormatAvailable(CF_UNICODETEXT))},
          {text("削除(&D)"), selection},
          {L"", false},
          {text("すべて選択(&A)"), true}};
}

TEST_F(Win32EditUndo, TheContextMenusUndoIsTheWindowsAndGreyedWithIt) {
  TypeOverProgramsText(ids::kDisplayTime);
  HWND edit = Control(ids::kDisplayTime);
  ::SendMessageW(edit, EM_SETSEL, 1, 2);
  OpenMenu shown = UseContextMenu(edit, 0);
  // A separator reads as greyed on some systems: only its text is compared.
  for (MenuEntry& entry : shown.entries)
    if (entry.text.empty()) entry.enabled = false;
  EXPECT_EQ(shown.entries, SystemLayout(true, true));
  EXPECT_EQ(Count(msg::kCommand), 0);

  ASSERT_FALSE(UseContextMenu(edit, L'u').entries.empty());
  EXPECT_EQ(CodesFrom(ids::kMenuUndo), std::vector<int>{notify::kClicked});
  EXPECT_EQ(dialog->GetItemText(ids::kDisplayTime, 256), "20");

  // Greyed with the window's command, whatever the box's own history holds.
  TypeOverProgramsText(ids::kDisplayTime);
  dialog->EnableMenuItem(ids::kMenuUndo, false);
  ::SendMessageW(edit, EM_SETSEL, 0, 0);
  shown = UseContextMenu(edit, 0);
  ASSERT_FALSE(shown.entries.empty());
  EXPECT_FALSE(shown.entries[0].enabled);
  EXPECT_FALSE(shown.entries[2].enabled);  // nothing selected: nothing to cut
  EXPECT_EQ(dialog->GetItemText(ids::kDisplayTime, 256), "125");
  EXPECT_EQ(Count(msg::kCommand), 0);

  // The other entries do what the system's do, through the box's own rules.
  UseContextMenu(edit, L'a');
  DWORD start = 1, end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);
  ASSERT_TRUE(::OpenClipboard(edit));
  ::EmptyClipboard();
  HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 2 * sizeof(wchar_t));
  std::memcpy(::GlobalLock(text), L"\uD55C", 2 * sizeof(wchar_t));  // no code page 932 form
  ::GlobalUnlock(text);
  ::SetClipboardData(CF_UNICODETEXT, text);
  ::CloseClipboard();
  UseContextMenu(edit, L'p');
  EXPECT_EQ(dialog->GetItemText(ids::kDisplayTime, 256), "125");
  UseContextMenu(edit, L'd');
  EXPECT_EQ(dialog->GetItemText(ids::kDisplayTime, 256), "");
}

}  // namespace
