// The system's open-file dialog and folder picker as the modal host shows them, answered by a
// helper thread that types into the dialog as a user would.
#include <windows.h>
// The macro would rename the modal host's member.
#undef MessageBox
#include <dlgs.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/cp932.h"
#include "platform/wide_text.h"
#include "platform/win32/modal/win32_modal_host.h"
#include "resources/texts.h"
#include "tests/platform_win32_modal/thread_windows.h"

namespace {

using thread_windows::TextOf;

// The thread's visible dialog titled title, waiting up to ten seconds for it to open.
HWND WaitForDialog(DWORD thread, const std::wstring& title) {
  return thread_windows::WaitFor(thread, [&](HWND window) { return TextOf(window) == title; });
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_WINDOWS();
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    folder = std::wstring(temp) + L"\u753b\u50cf-" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    for (const wchar_t* name : kFiles) {
      HANDLE file = ::CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      ::CloseHandle(file);
    }
    folderCp932 = *cp932::FromNativePath(*wide_text::ToUtf8(folder));
    request.title = cp932::Literal("画像ファイル開く");
    request.filters = {{cp932::Literal("画像ファイル"), "*.jpg;*.png"}};
    request.initialName = folderCp932 + "\\*.*";
  }
  void TearDown() override {
    for (const wchar_t* name : kFiles) ::DeleteFileW((folder + L"\\" + name).c_str());
    ::RemoveDirectoryW(folder.c_str());
  }

  // Shows the dialog; a helper types into its name box and presses Open.
  std::optional<OpenFileChoice> ChooseTyped(const std::wstring& typed) {
    std::thread user([this, typed, me = ::GetCurrentThreadId()] {
      HWND dialog = WaitForDialog(me, L"\u753b\u50cf\u30d5\u30a1\u30a4\u30eb\u958b\u304f");
      if (!dialog) return;
      opened = true;
      HWND name = ::GetDlgItem(dialog, cmb13);
      if (!name) name = ::GetDlgItem(dialog, edt1);
      ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
      ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    auto choice = host.OpenFiles(request);
    user.join();
    return choice;
  }

  static constexpr const wchar_t* kFiles[] = {L"\u8868.png", L"b.png", L"c.png", L"\ud55c.png"};
  std::wstring folder;
  std::string folderCp932;
  OpenFileRequest request;
  Win32ModalHost host;
  bool opened = false;
};

TEST_F(FileDialogTest, OneFileIsItsFolderAndName) {
  auto choice = ChooseTyped(L"b.png");
  ASSERT_TRUE(opened);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->folder, folderCp932);
  EXPECT_EQ(choice->names, std::vector<std::string>{"b.png"});
}

TEST_F(FileDialogTest, SeveralFilesAreTheFolderAndEachName) {
  request.multiSelect = true;
  auto choice = ChooseTyped(L"\"\u8868.png\" \"c.png\"");
  ASSERT_TRUE(opened);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->folder, folderCp932);
  EXPECT_EQ(choice->names, (std::vector<std::string>{cp932::Literal("表.png"), "c.png"}));
}

// A name without a code page 932 form is refused with a message naming it; the rest is the
// choice.
TEST_F(FileDialogTest, ANameWithoutCodePage932IsRefusedWithAMessage) {
  request.multiSelect = true;
  std::wstring caption, text;
  std::thread reader([&, me = ::GetCurrentThreadId()] {
    auto shown = [](const std::string& cp932Text) {
      return *wide_text::FromUtf8(*cp932::ToUtf8(cp932Text));
    };
    HWND box = WaitForDialog(me, shown(texts::T().error));
    if (!box) return;
    caption = TextOf(box);
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM out) {
          std::wstring line = TextOf(child);
          if (line.find(L"\ud55c") != std::wstring::npos)
            *reinterpret_cast<std::wstring*>(out) = line;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  auto choice = ChooseTyped(L"\"\ud55c.png\" \"b.png\"");
  reader.join();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->names, std::vector<std::string>{"b.png"});
  EXPECT_EQ(text, *wide_text::FromUtf8(*cp932::ToUtf8(texts::T().badFileName)) + L"\n\ud55c.png");
}

// Once the program is asked to end, the open dialog is cancelled, as a user's cancel would.
TEST(Win32ModalHostDialogs, AnEndRequestCancelsTheOpenDialogs) {
  SKIP_WITHOUT_WINDOWS();
  std::atomic<bool> ending{false};
  Win32ModalHost host([&] { return ending.load(); });
  const DWORD me = ::GetCurrentThreadId();
  for (const bool folder : {false, true}) {
    ending = false;
    std::atomic<bool> opened{false};
    // A dialog still open after ten seconds is cancelled by the helper, so that a dialog the
    // request left open fails the test instead of hanging it.
    std::thread asker([&] {
      HWND dialog = WaitForDialog(me, L"Ask");
      if (!dialog) return;
      opened = true;
      ending = true;
      for (int tries = 0; ::IsWindow(dialog) && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (::IsWindow(dialog)) {
        opened = false;
        ::PostMessageW(dialog, WM_CLOSE, 0, 0);
      }
    });
    if (folder) {
      EXPECT_EQ(host.PickFolder(nullptr, "Ask", ""), std::nullopt);
    } else {
      OpenFileRequest request;
      request.title = "Ask";
      EXPECT_EQ(host.OpenFiles(request), std::nullopt);
    }
    asker.join();
    EXPECT_TRUE(opened) << (folder ? "folder picker" : "open-file dialog");
  }
}

}  // namespace
