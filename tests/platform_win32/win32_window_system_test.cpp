// The message pump, close and destroy, and the quit message.
#include <windows.h>
// The macro would rename the modal host's member.
#undef MessageBox

#include <string>
#include <vector>

#include "platform/end_request.h"
#include "platform/win32/modal/win32_modal_host.h"
#include "resources/control_ids.h"
#include "win32_dialog_fixture.h"

namespace {

// The posted menu command makes the handler ask for a close, and the close request then destroys
// the dialog from inside its own message handler. Both the dialog and its child must hear of the
// destruction exactly once.
TEST_F(Win32DialogTest, DestroyFromTheCloseRequestDeliversDestroyOnceToDialogAndChild) {
  int childDestroys = 0;
  dialog->CreateChild("D3DDLG", [&](Dialog&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
    // The comparison adds 1 for a destroy message and 0 for anything else.
    childDestroys += message == msg::kDestroy;
    return 0;
  });
  // The control and the handle are fetched while the dialog lives, because Item returns null once
  // it is destroyed.
  Window* box = dialog->Item(ids::kPictureBox);
  HWND top = Ours().Handle();
  onMessage = [](Dialog& d, uint32_t message, int id, int) {
    if (message == msg::kCommand && id == ids::kMenuExit) d.PostClose();
    if (message == msg::kClose) d.Destroy();
    if (message == msg::kDestroy) {
      EXPECT_NE(d.Item(ids::kPictureList), nullptr);  // still there while it is told
    }
  };
  ::PostMessageW(top, WM_COMMAND, MAKEWPARAM(ids::kMenuExit, 0), 0);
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
  // A second Destroy and a late PostClose must add no messages, so both counts stay at 1 after the
  // next Settle.
  dialog->Destroy();
  dialog->PostClose();
  Settle();
  EXPECT_EQ(Count(msg::kDestroy), 1);
  EXPECT_EQ(Count(msg::kClose), 1);
}

TEST_F(Win32DialogTest, AWindowDestroyedFromOutsideIsDestroyedAllTheSame) {
  int childDestroys = 0;
  dialog->CreateChild("D3DDLG", [&](Dialog&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
    childDestroys += message == msg::kDestroy;
    return 0;
  });
  ::DestroyWindow(Ours().Handle());
  // DestroyWindow bypasses the dialog's own Destroy, so its state has to follow from the window's
  // messages alone.
  Settle();
  EXPECT_EQ(Count(msg::kDestroy), 1);
  EXPECT_EQ(childDestroys, 1);
  EXPECT_TRUE(dialog->IsDestroyed());
  EXPECT_EQ(Win32WindowHandle(&dialog->Self()), nullptr);
}

// Destroyed while a box of the modal host is open over it (a handler run inside the box's own
// loop destroys it): the box goes with it, unanswered, and the window is destroyed as ever.
TEST_F(Win32DialogTest, AWindowDestroyedWhileABoxIsOpenOverItIsDestroyedAllTheSame) {
  Win32ModalHost host([] { return false; });
  static HWND target;
  target = Ours().Handle();
  const UINT_PTR timer =
      ::SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) { ::DestroyWindow(target); });
  const MbResult answer =
      host.MessageBox(&dialog->Self(), "box", "", MbButtons::YesNo, MbIcon::Question);
  ::KillTimer(nullptr, timer);
  EXPECT_EQ(answer, MbResult::Cancel);
  Settle();
  EXPECT_EQ(Count(msg::kDestroy), 1);
  EXPECT_TRUE(dialog->IsDestroyed());
  EXPECT_FALSE(::IsWindow(target));
}

TEST_F(Win32DialogTest, PendingEventsAreReportedUntilNoneIsLeft) {
  // Drains what setting up the dialog left queued, so that the false below really means an empty
  // queue.
  Settle();
  EXPECT_FALSE(windows.ProcessPendingEvents());
  dialog->PostClose();
  // PostClose only queues the request; the handler sees it when events are next processed.
  EXPECT_EQ(Count(msg::kClose), 0);
  EXPECT_TRUE(windows.ProcessPendingEvents());
  EXPECT_EQ(Count(msg::kClose), 1);
  // A close is only a request: no handler here answers it with Destroy, so the dialog stays.
  EXPECT_FALSE(dialog->IsDestroyed());
  Settle();
  EXPECT_FALSE(windows.ProcessPendingEvents());
}

TEST_F(Win32DialogTest, WorkThatKeepsTheUserWaitingPaintsButStartsNoCommand) {
  Settle();
  // Earlier paints are counted first, so that the one caused by InvalidateRect shows up as exactly
  // one more.
  const int paints = Count(msg::kPaint);
  dialog->PostClose();
  ::PostMessageW(Control(ids::kAddStep), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  ::PostMessageW(Control(ids::kAddStep), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  ::InvalidateRect(Ours().Handle(), nullptr, TRUE);
  windows.ProcessEventsExceptInput();
  EXPECT_EQ(Count(msg::kPaint), paints + 1);
  EXPECT_EQ(Count(msg::kClose), 0);
  EXPECT_TRUE(CodesFrom(ids::kAddStep).empty());
  Settle();  // afterwards they come, in order
  EXPECT_EQ(Count(msg::kClose), 1);
  // The press and the release together make a single click.
  EXPECT_EQ(CodesFrom(ids::kAddStep), std::vector<int>{notify::kClicked});
}

// A logoff or shutdown: the hook runs before the editor agrees (which it always does), and
// again when the session really ends; a session that goes on after all runs nothing more, and
// the window stays.
TEST_F(Win32DialogTest, ASessionsEndRunsTheHookBeforeItIsAgreedTo) {
  int runs = 0;
  end_request::SetSessionEndHook([&] { ++runs; });
  const HWND top = Ours().Handle();
  EXPECT_EQ(::SendMessageW(top, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(runs, 1);
  ::SendMessageW(top, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
  EXPECT_EQ(runs, 1);
  ::SendMessageW(top, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(runs, 2);
  // The hook holds a reference to the local runs, so it must be cleared before the test returns.
  // The query after it also shows that the end is agreed to without a hook, with runs still 2.
  end_request::SetSessionEndHook({});
  EXPECT_EQ(::SendMessageW(top, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_EQ(runs, 2);
  Settle();
  EXPECT_FALSE(dialog->IsDestroyed());
  EXPECT_EQ(Count(msg::kClose), 0);
}

// Posting 0 first tells a real code of zero apart from no code at all; the later 3 must not
// replace it.
TEST(Win32WindowSystem, QuitCodeIsTheFirstOnePosted) {
  Win32WindowSystem windows;
  EXPECT_EQ(windows.QuitCode(), std::nullopt);
  windows.PostQuitMessage(0);
  windows.PostQuitMessage(3);
  EXPECT_EQ(windows.QuitCode(), 0);
}

}  // namespace
