// The notifications the editor relies on: user changes only, edit updates for every change,
// the list key hook, close requests that never close, destruction.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <functional>

#include "dialog_fixture.h"
#include "platform/cp932.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/testing/qt_test_driver.h"

namespace {

namespace driver = qt_test_driver;
constexpr int kPictureList = 1043, kStepList = 1047, kDisplayTime = 1006, kPictureCombo = 1045,
              kPilotName = 1051, kAddStep = 1038;

void FillList(Dialog& d, int id, int lines) {
  for (int i = 0; i < lines; ++i) d.ListAddString(id, "line " + std::to_string(i));
}

TEST_F(DialogTest, InitDialogArrivesFirstWithControlsReadyAndWindowNotYetShown) {
  bool sawControls = false, wasVisible = true;
  auto second = windows.CreateDialogFromTemplate(
      "MAINDLG", [&](Dialog& d, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == msg::kInitDialog) {
          sawControls = d.Item(kPictureList) != nullptr;
          wasVisible = driver::Of(d).TopWidget()->isVisible();
        }
        return 0;
      });
  EXPECT_TRUE(sawControls);
  EXPECT_FALSE(wasVisible);
  EXPECT_TRUE(driver::Of(*second).TopWidget()->isVisible());
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().message, msg::kInitDialog);
  EXPECT_EQ(windows.CreateDialogFromTemplate("NO-SUCH-DIALOG", nullptr), nullptr);
}

TEST_F(DialogTest, ListNotifiesSelectionChangesOnlyWhenTheUserMakesThem) {
  FillList(*dialog, kPictureList, 5);
  dialog->ListSetCurSel(kPictureList, 1);
  dialog->ListSetCurSel(kPictureList, -1);
  dialog->ListResetContent(kPictureList);
  FillList(*dialog, kPictureList, 5);
  EXPECT_TRUE(CodesFrom(kPictureList).empty());

  driver::SelectListLine(*dialog, kPictureList, 3);
  EXPECT_EQ(CodesFrom(kPictureList), std::vector<int>{notify::kListSelChange});
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 3);

  received.clear();
  driver::DoubleClickListLine(*dialog, kPictureList, 3);
  EXPECT_EQ(CodesFrom(kPictureList), std::vector<int>{notify::kListDblClk});
}

TEST_F(DialogTest, ListTakesClicksAsAWindowsListBox) {
  FillList(*dialog, kPictureList, 5);
  driver::SelectListLine(*dialog, kPictureList, 2);
  auto* list = static_cast<QListWidget*>(driver::ItemWidget(*dialog, kPictureList));

  // Every click on a line notifies, also on the line already selected.
  received.clear();
  driver::SelectListLine(*dialog, kPictureList, 2);
  EXPECT_EQ(CodesFrom(kPictureList), std::vector<int>{notify::kListSelChange});

  // Below the last line: nothing changes and nothing is told, not even by a double-click.
  received.clear();
  driver::ClickBelowLastLine(*dialog, kPictureList);
  QPoint empty(10, list->viewport()->height() - 3);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, empty);
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 2);
  EXPECT_TRUE(CodesFrom(kPictureList).empty());

  // Ctrl+click on the selected line keeps it selected; on another line it moves there.
  driver::CtrlClickListLine(*dialog, kPictureList, 2);
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 2);
  driver::CtrlClickListLine(*dialog, kPictureList, 4);
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 4);
  EXPECT_EQ(CodesFrom(kPictureList), std::vector<int>(2, notify::kListSelChange));

  // The right button selects nothing.
  received.clear();
  QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 4);
  EXPECT_TRUE(CodesFrom(kPictureList).empty());
}

TEST_F(DialogTest, ListLinesAreAsTallAsTheCharacterHeightAndAPixel) {
  // Ten lines fit the animation list with room below them, as on Windows.
  FillList(*dialog, 1044, 10);
  auto* list = static_cast<QListWidget*>(driver::ItemWidget(*dialog, 1044));
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 13);
  EXPECT_LT(list->visualItemRect(list->item(9)).bottom(), list->viewport()->height() - 13);
}

TEST_F(DialogTest, ProgramChangesInsideASelectionNotificationDoNotNotifyAgain) {
  // The editor's path: a step selection shows the step, whose edit update rewrites the
  // selected line (delete, insert, select) while the list is still handling the click.
  FillList(*dialog, kStepList, 4);
  onMessage = [](Dialog& d, uint32_t message, int id, int code) {
    if (message != msg::kCommand) return;
    if (id == kStepList && code == notify::kListSelChange) {
      d.SetItemText(kDisplayTime, "0");
    } else if (id == kDisplayTime && code == notify::kEditUpdate) {
      int step = d.ListGetCurSel(kStepList);
      d.ListDeleteString(kStepList, step);
      d.ListInsertString(kStepList, step, "rewritten " + std::to_string(step));
      d.ListSetCurSel(kStepList, step);
    }
  };
  driver::SelectListLine(*dialog, kStepList, 2);
  Settle();
  EXPECT_EQ(CodesFrom(kStepList), std::vector<int>{notify::kListSelChange});
  EXPECT_EQ(CodesFrom(kDisplayTime), std::vector<int>{notify::kEditUpdate});
  EXPECT_EQ(dialog->ListGetCurSel(kStepList), 2);
  EXPECT_EQ(dialog->ListGetText(kStepList, 2), "rewritten 2");
  EXPECT_EQ(dialog->ListGetCount(kStepList), 4);
}

TEST_F(DialogTest, ComboDropsDownBelowTheBoxAtItsTemplateHeightWithAScrollBar) {
  for (int i = 0; i < 50; ++i) dialog->ComboAddString(kPictureCombo, "[" + std::to_string(10 + i));
  auto* combo = static_cast<QComboBox*>(driver::ItemWidget(*dialog, kPictureCombo));
  // 128 dialog units from the box's top at 12 pixels for 8 units, less the box itself.
  const int dropHeight = (140 + 128) * 12 / 8 - 140 * 12 / 8 - combo->height();
  combo->showPopup();
  QWidget* popup = combo->view()->window();
  ASSERT_TRUE(popup->isVisible());
  EXPECT_LE(popup->height(), dropHeight + 4);  // whole lines and the popup's frame
  EXPECT_GE(popup->height(), dropHeight - 13);
  EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(),
            combo->mapToGlobal(QPoint(0, combo->height() - 1)).y());
  EXPECT_TRUE(combo->view()->verticalScrollBar()->isVisible());
  combo->hidePopup();

  // The box itself ends above the control the template puts under it.
  QWidget* soundCombo = driver::ItemWidget(*dialog, 1046);
  EXPECT_LT(soundCombo->geometry().bottom(), driver::ItemWidget(*dialog, 1040)->geometry().top());
}

TEST_F(DialogTest, ComboNotifiesOnlyTheUsersChoice) {
  for (const char* line : {"[00]a", "[01]b", "[02]c"}) dialog->ComboAddString(kPictureCombo, line);
  dialog->ComboSetCurSel(kPictureCombo, 1);
  dialog->ComboSetCurSel(kPictureCombo, -1);
  EXPECT_TRUE(CodesFrom(kPictureCombo).empty());

  driver::SelectComboLine(*dialog, kPictureCombo, 2);
  EXPECT_EQ(CodesFrom(kPictureCombo), std::vector<int>{notify::kComboSelChange});
  EXPECT_EQ(dialog->ComboGetCurSel(kPictureCombo), 2);
}

TEST_F(DialogTest, EditNotifiesEveryChangeAndAProgramChangeBeforeSetItemTextReturns) {
  dialog->SetItemText(kDisplayTime, "12");
  EXPECT_EQ(CodesFrom(kDisplayTime).size(), 1u);
  // The same text again still notifies: the editor rewrites the step line on it.
  dialog->SetItemText(kDisplayTime, "12");
  EXPECT_EQ(CodesFrom(kDisplayTime).size(), 2u);

  received.clear();
  driver::ReplaceTextByTyping(*dialog, kPilotName, cp932::Literal("山田太郎"));
  EXPECT_EQ(CodesFrom(kPilotName), std::vector<int>{notify::kEditUpdate});
  EXPECT_EQ(dialog->GetItemText(kPilotName, 256), cp932::Literal("山田太郎"));
}

TEST_F(DialogTest, TypedCharacterWithoutCodePage932FormIsRefused) {
  dialog->SetItemText(kPilotName, cp932::Literal("名前"));
  received.clear();
  auto* edit = static_cast<QLineEdit*>(driver::ItemWidget(*dialog, kPilotName));
  for (const char* typed : {"한", "😀", "Ā"}) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(typed));
    QApplication::sendEvent(edit, &event);
    EXPECT_EQ(edit->text(), QStringLiteral("名前")) << typed;
  }
  EXPECT_TRUE(CodesFrom(kPilotName).empty());
  EXPECT_EQ(dialog->GetItemText(kPilotName, 256), cp932::Literal("名前"));
}

TEST_F(DialogTest, ButtonClickNotifies) {
  driver::ClickButton(*dialog, kAddStep);
  EXPECT_EQ(CodesFrom(kAddStep), std::vector<int>{notify::kClicked});
}

TEST_F(DialogTest, ListKeyHookSeesTheKeyBeforeTheListMoves) {
  FillList(*dialog, kPictureList, 10);
  dialog->ListSetCurSel(kPictureList, 2);
  std::vector<std::pair<int, int>> seen;  // (virtual key, selection when seen)
  dialog->SetListKeyHook(kPictureList, [&](int key) {
    seen.push_back({key, dialog->ListGetCurSel(kPictureList)});
    if (key == kVirtualKeyDelete) {  // as the editor does: rebuild and select again
      int line = dialog->ListGetCurSel(kPictureList);
      dialog->ListResetContent(kPictureList);
      FillList(*dialog, kPictureList, 10);
      dialog->ListSetCurSel(kPictureList, line);
    }
  });
  driver::PressKey(*dialog, kPictureList, Qt::Key_Down);
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 3);
  EXPECT_EQ(CodesFrom(kPictureList), std::vector<int>{notify::kListSelChange});

  driver::PressKey(*dialog, kPictureList, Qt::Key_Delete);
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 3);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0x28, 2}, {kVirtualKeyDelete, 3}}));
  EXPECT_EQ(CodesFrom(kPictureList).size(), 1u);
}

TEST_F(DialogTest, CloseBoxOnlyAsksAndEnterOrEscapeDoNothing) {
  QWidget* top = driver::Of(*dialog).TopWidget();
  driver::ClickCloseBox(*dialog);
  EXPECT_EQ(Count(msg::kClose), 1);
  Settle();
  EXPECT_TRUE(top->isVisible());
  EXPECT_FALSE(dialog->IsDestroyed());

  received.clear();
  FillList(*dialog, kPictureList, 3);
  for (QWidget* target :
       {top, driver::ItemWidget(*dialog, kPilotName), driver::ItemWidget(*dialog, kPictureList),
        driver::ItemWidget(*dialog, kAddStep)}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
      QTest::keyClick(target, key);
  }
  Settle();
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(Count(msg::kClose), 0);
  EXPECT_EQ(Count(msg::kDestroy), 0);
  EXPECT_TRUE(CodesFrom(kAddStep).empty());
}

TEST_F(DialogTest, PostedCloseArrivesThroughTheEventQueue) {
  dialog->PostClose();
  EXPECT_EQ(Count(msg::kClose), 0);
  EXPECT_TRUE(windows.ProcessPendingEvents());
  EXPECT_EQ(Count(msg::kClose), 1);
  EXPECT_FALSE(dialog->IsDestroyed());
}

TEST_F(DialogTest, DestroyFromTheCloseRequestDeliversDestroyOnceToDialogAndChild) {
  int childDestroys = 0;
  dialog->CreateChild("D3DDLG", [&](Dialog&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
    childDestroys += message == msg::kDestroy;
    return 0;
  });
  Window* box = dialog->Item(1022);
  QPointer<QWidget> top = driver::Of(*dialog).TopWidget();
  onMessage = [](Dialog& d, uint32_t message, int id, int) {
    if (message == msg::kCommand && id == 40045) d.PostClose();  // as the editor's exit command
    if (message == msg::kClose) d.Destroy();
    if (message == msg::kDestroy) {
      EXPECT_NE(d.Item(kPictureList), nullptr);  // still there while it is told
    }
  };
  driver::ChooseMenuItem(*dialog, 40045);
  EXPECT_EQ(Count(msg::kDestroy), 0);
  Settle();
  EXPECT_EQ(Count(msg::kDestroy), 1);
  EXPECT_EQ(childDestroys, 1);
  EXPECT_TRUE(dialog->IsDestroyed());
  EXPECT_TRUE(top.isNull());
  EXPECT_EQ(dialog->Item(kPictureList), nullptr);

  // What the editor may still hold keeps working, doing nothing.
  EXPECT_EQ(box->GetClientRect().Width(), 0);
  uint32_t pixel = 0;
  box->ShowPixels(&pixel, 1, 1, 1);
  dialog->SetItemText(kPilotName, "x");
  EXPECT_EQ(dialog->ListGetCount(kPictureList), 0);
  dialog->Destroy();
  driver::ClickCloseBox(*dialog);
  Settle();
  EXPECT_EQ(Count(msg::kDestroy), 1);
  EXPECT_EQ(Count(msg::kClose), 1);
}

// A window gone without Destroy (deleted elsewhere, or its native window destroyed, as any X11
// client may do) is destroyed all the same: the dialog and its child are told once, so the
// editor ends instead of running on without a window. A native window remade at once is not
// gone.
TEST_F(DialogTest, AWindowGoneFromOutsideIsDestroyedAllTheSame) {
  const struct {
    const char* how;
    std::function<void(QWidget*)> take;
    bool gone;
  } cases[] = {
      {"widget deleted", [](QWidget* top) { delete top; }, true},
      {"native window destroyed", [](QWidget* top) { top->windowHandle()->destroy(); }, true},
      {"native window remade",
       [](QWidget* top) {
         top->windowHandle()->destroy();
         top->windowHandle()->create();
       },
       false},
  };
  for (const auto& c : cases) {
    dialog.reset();
    received.clear();
    SetUp();
    int childDestroys = 0;
    dialog->CreateChild("D3DDLG", [&](Dialog&, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
      childDestroys += message == msg::kDestroy;
      return 0;
    });
    QPointer<QWidget> top = driver::Of(*dialog).TopWidget();
    c.take(top);
    Settle();
    EXPECT_EQ(Count(msg::kDestroy), c.gone ? 1 : 0) << c.how;
    EXPECT_EQ(childDestroys, c.gone ? 1 : 0) << c.how;
    EXPECT_EQ(dialog->IsDestroyed(), c.gone) << c.how;
    EXPECT_EQ(top.isNull(), c.gone) << c.how;
  }
}

TEST_F(DialogTest, PaintArrivesAfterTheWidgetsAndPresentingInItDoesNotRepaintForever) {
  EXPECT_GE(Count(msg::kPaint), 1);  // the first show
  std::vector<uint32_t> grey(size_t(98) * 73, 0xFF646464);
  onMessage = [&](Dialog& d, uint32_t message, int, int) {
    if (message == msg::kPaint) d.Item(1023)->ShowPixels(grey.data(), 98, 73, 98);
  };
  Window* box = dialog->Item(1023);
  Rect r = box->GetWindowRect();
  box->MoveWindow(r.left, r.top, 100, 75);
  int before = Count(msg::kPaint);
  driver::Of(*dialog).TopWidget()->update();
  Settle();
  EXPECT_EQ(Count(msg::kPaint), before + 1);
  EXPECT_FALSE(windows.ProcessPendingEvents());
  EXPECT_EQ(driver::GrabClient(*dialog, 1023).pixel(50, 40), 0xFF646464u);
}

}  // namespace
