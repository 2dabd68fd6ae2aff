// The owner window destroyed on its own thread while one of the modal host's boxes or dialogs
// is open over it (a handler run inside the box's loop calls DestroyWindow): the box goes with
// it, the host comes back unanswered, nothing of it is left on the thread, and none opens for
// that window after it.
#include <windows.h>
// The macro would rename the modal host's member.
#undef MessageBox

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/win32/modal/win32_modal_host.h"
#include "platform/window.h"
#include "tests/platform_win32_modal/thread_windows.h"

namespace {

constexpr UINT kDestroyYourself = WM_APP + 1;

LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kDestroyYourself) {
    ::DestroyWindow(window);
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// A shown top-level window that destroys itself when told to, as the modal host's owner.
class Owner : public Window {
 public:
  Owner() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OwnerProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OwnerGoneTest";
    ::RegisterClassW(&windowClass);
    handle_ = ::CreateWindowExW(0, L"OwnerGoneTest", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                0, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  }
  ~Owner() override {
    if (::IsWindow(handle_)) ::DestroyWindow(handle_);
  }
  HWND Handle() const { return handle_; }
  Rect GetWindowRect() const override { return {}; }
  Rect GetClientRect() const override { return {}; }
  void MoveWindow(int, int, int, int) override {}
  intptr_t NativeHandle() const override { return reinterpret_cast<intptr_t>(handle_); }
  void ShowPixels(const uint32_t*, int, int, int) override {}

 private:
  HWND handle_ = nullptr;
};

// A visible window of the thread other than except; null when there is none.
HWND OtherWindowShown(DWORD thread, HWND except) {
  struct Search {
    HWND except;
    HWND found;
  } search{except, nullptr};
  ::EnumThreadWindows(
      thread,
      [](HWND window, LPARAM data) {
        auto* s = reinterpret_cast<Search*>(data);
        if (window != s->except && ::IsWindowVisible(window)) s->found = window;
        return s->found ? FALSE : TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(Win32ModalHost, AnOwnerDestroyedWhileABoxIsOpenTakesTheBoxAndLeavesItUnanswered) {
  SKIP_WITHOUT_WINDOWS();
  Win32ModalHost host([] { return false; });
  const struct {
    const char* what;
    std::function<bool(Window*)> show;  // whether it came back unanswered
  } cases[] = {
      {"yes/no box",
       [&](Window* owner) {
         return host.MessageBox(owner, "end?", "", MbButtons::YesNo, MbIcon::Question) ==
                MbResult::Cancel;
       }},
      {"OK box",
       [&](Window* owner) {
         return host.MessageBox(owner, "ok", "", MbButtons::Ok, MbIcon::None) == MbResult::Ok;
       }},
      {"open-file dialog",
       [&](Window* owner) {
         OpenFileRequest request;
         request.owner = owner;
         request.title = "Open";
         return !host.OpenFiles(request);
       }},
      {"folder picker", [&](Window* owner) { return !host.PickFolder(owner, "Save", ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner;
    ASSERT_TRUE(owner.Handle());
    const DWORD me = ::GetCurrentThreadId();
    bool opened = false;
    // Destroys the owner once something else of the thread shows; a box left open after ten
    // seconds is closed, so that it fails the test instead of hanging it.
    std::thread destroyer([&, owner = owner.Handle()] {
      HWND box = thread_windows::WaitFor(me, [owner](HWND window) { return window != owner; });
      opened = box != nullptr;
      ::PostMessageW(owner, kDestroyYourself, 0, 0);
      for (int tries = 0; box && ::IsWindow(box) && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (box && ::IsWindow(box)) ::PostMessageW(box, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(c.show(&owner));
    destroyer.join();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(::IsWindow(owner.Handle()));
    EXPECT_EQ(OtherWindowShown(me, owner.Handle()), nullptr);
    // Nothing opens for the window that is gone: nobody would see it, and it would hold the
    // end up. One that opens all the same is closed.
    std::atomic<bool> done{false}, openedAgain{false};
    std::thread watcher([&, gone = owner.Handle()] {
      while (!done) {
        if (HWND box = OtherWindowShown(me, gone)) {
          openedAgain = true;
          for (int command : {IDCANCEL, IDNO, IDOK})
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    EXPECT_TRUE(c.show(&owner));
    done = true;
    watcher.join();
    EXPECT_FALSE(openedAgain);
  }
}

}  // namespace
