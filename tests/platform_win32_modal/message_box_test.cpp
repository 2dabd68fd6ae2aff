// The system's message box, as the modal host shows it, answered by a helper thread that finds
// it among the test thread's windows and presses one of its buttons.
#include <windows.h>
// The macro would rename the modal host's member.
#undef MessageBox

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/cp932.h"
#include "platform/win32/modal/win32_modal_host.h"
#include "tests/platform_win32_modal/thread_windows.h"

namespace {

// What the helper saw of the box it answered.
struct Seen {
  std::wstring caption, text;
  bool icon = false;
};

using thread_windows::TextOf;

// The thread's visible dialog, waiting up to ten seconds for one to open.
HWND WaitForBox(DWORD thread) { return thread_windows::WaitFor(thread, thread_windows::IsDialog); }

Seen Look(HWND box) {
  Seen look;
  look.caption = TextOf(box);
  struct Walk {
    Seen* seen;
  } walk{&look};
  ::EnumChildWindows(
      box,
      [](HWND child, LPARAM data) {
        Seen& seen = *reinterpret_cast<Walk*>(data)->seen;
        wchar_t name[16] = {};
        ::GetClassNameW(child, name, 16);
        if (::lstrcmpiW(name, L"Static") != 0 || !::IsWindowVisible(child)) return TRUE;
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
          seen.icon = ::SendMessageW(child, STM_GETICON, 0, 0) != 0;
        } else if (::GetWindowTextLengthW(child) > 0) {
          seen.text = TextOf(child);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return look;
}

// Answers the next box of this thread with the button, from a thread of its own.
class Answerer {
 public:
  explicit Answerer(int button)
      : thread_([this, button, me = ::GetCurrentThreadId()] {
          HWND box = WaitForBox(me);
          if (!box) return;
          seen_ = Look(box);
          ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(::GetDlgItem(box, button)));
        }) {}
  ~Answerer() {
    if (thread_.joinable()) thread_.join();
  }
  const std::optional<Seen>& Wait() {
    thread_.join();
    return seen_;
  }

 private:
  std::optional<Seen> seen_;
  std::thread thread_;
};

TEST(Win32ModalHost, MessageBoxShowsTheTextAndIconAndReturnsThePressedButton) {
  struct Case {
    MbButtons buttons;
    MbIcon icon;
    int press;
    MbResult expected;
  };
  const Case cases[] = {
      {MbButtons::YesNo, MbIcon::Question, IDYES, MbResult::Yes},
      {MbButtons::YesNo, MbIcon::None, IDNO, MbResult::No},
      {MbButtons::Ok, MbIcon::Error, IDOK, MbResult::Ok},
      {MbButtons::Ok, MbIcon::Warning, IDOK, MbResult::Ok},
      {MbButtons::Ok, MbIcon::Information, IDOK, MbResult::Ok},
      {MbButtons::Ok, MbIcon::None, IDOK, MbResult::Ok},
  };
  SKIP_WITHOUT_WINDOWS();
  Win32ModalHost host;
  for (const Case& c : cases) {
    Answerer answerer(c.press);
    MbResult result = host.MessageBox(nullptr, cp932::Literal("<b>終了</b>しますか？"),
                                      cp932::Literal("確認"), c.buttons, c.icon);
    const auto& seen = answerer.Wait();
    SCOPED_TRACE(c.press);
    ASSERT_TRUE(seen);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(seen->caption, L"\u78ba\u8a8d");
    EXPECT_EQ(seen->text, L"<b>\u7d42\u4e86</b>\u3057\u307e\u3059\u304b\uff1f");
    EXPECT_EQ(seen->icon, c.icon != MbIcon::None);
  }
}

// A name code page 932 cannot hold reaches the box as the system shows it, after the text.
TEST(Win32ModalHost, AMessageNamingAFileShowsTheNameAsTheSystemShowsIt) {
  SKIP_WITHOUT_WINDOWS();
  Win32ModalHost host;
  Answerer answerer(IDOK);
  MbResult result =
      host.MessageNaming(nullptr, cp932::Literal("名前"), "C:\\p\\\xED\x95\x9C\xF0\x9F\x98\x80.png",
                         cp932::Literal("エラー"));
  const auto& seen = answerer.Wait();
  ASSERT_TRUE(seen);
  EXPECT_EQ(result, MbResult::Ok);
  EXPECT_EQ(seen->caption, L"\u30a8\u30e9\u30fc");
  EXPECT_EQ(seen->text, L"\u540d\u524d\nC:\\p\\\ud55c\U0001F600.png");
  EXPECT_FALSE(seen->icon);
}

TEST(Win32ModalHost, StyleMapsButtonsAndIcons) {
  struct Case {
    MbButtons buttons;
    MbIcon icon;
    unsigned style;
  };
  const Case cases[] = {
      {MbButtons::Ok, MbIcon::None, MB_OK},
      {MbButtons::YesNo, MbIcon::None, MB_YESNO},
      {MbButtons::YesNo, MbIcon::Question, MB_YESNO | MB_ICONQUESTION},
      {MbButtons::Ok, MbIcon::Error, MB_OK | MB_ICONERROR},
      {MbButtons::Ok, MbIcon::Warning, MB_OK | MB_ICONWARNING},
      {MbButtons::Ok, MbIcon::Information, MB_OK | MB_ICONINFORMATION},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxStyle(c.buttons, c.icon), c.style);
}

// Once the program is asked to end, the open box is closed unanswered and no box opens after
// it: nobody is there to answer.
TEST(Win32ModalHost, AnEndRequestAnswersTheOpenBoxAndShowsNoOther) {
  SKIP_WITHOUT_WINDOWS();
  std::atomic<bool> ending{false};
  Win32ModalHost host([&] { return ending.load(); });
  const DWORD me = ::GetCurrentThreadId();
  // Asks to end once the box is open; a box still open after ten seconds is answered Yes, so
  // that a box the request left open fails the test instead of hanging it.
  std::thread asker([&] {
    HWND box = WaitForBox(me);
    ending = true;
    for (int tries = 0; box && ::IsWindow(box) && tries < 1000; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (box && ::IsWindow(box)) ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  });
  // Unanswered, never a No that nobody said.
  EXPECT_EQ(host.MessageBox(nullptr, "end?", "", MbButtons::YesNo, MbIcon::Question),
            MbResult::Cancel);
  asker.join();
  EXPECT_EQ(host.MessageBox(nullptr, "end?", "", MbButtons::YesNo, MbIcon::Question),
            MbResult::Cancel);
  EXPECT_EQ(host.MessageBox(nullptr, "ok", "", MbButtons::Ok, MbIcon::None), MbResult::Ok);
  OpenFileRequest request;
  EXPECT_EQ(host.OpenFiles(request), std::nullopt);
  EXPECT_EQ(host.PickFolder(nullptr, "Save", ""), std::nullopt);
}

}  // namespace
