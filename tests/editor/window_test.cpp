// The editor window itself: its caption, closing with confirmation, keys that do nothing.
#include <QWidget>
#include <QtTest/QTest>

#include "app/frame/system_manager.h"
#include "graphics/direct_graphics.h"
#include "graphics/preview/preview_scene.h"
#include "graphics/testing/test_device.h"
#include "platform/window_system.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

// These tests check the window as a whole: its title, how it closes, keys that must be ignored,
// and a start without a graphics device. Message boxes take their answers from a queue filled
// beforehand and are recorded, so a test can check both what was asked and what followed. Closing
// needs the event queue to be run, because the menu only posts its request.
class Window_ : public EditorTest {};

TEST_F(Window_, CaptionAndStartFolderNames) {
  EXPECT_EQ(ItemWidget(*dialog, ids::kPictureList)->window()->windowTitle().toStdString(),
            "Veltrane パイロットエディター Ver.1.000");
  // The last 10 characters are compared, a backslash and the 9 of the file name, since the folder
  // before them depends on where the test runs.
  EXPECT_EQ(editor.pilotNameBuffer.substr(editor.pilotNameBuffer.size() - 10), "\\pilot.spt");
}

TEST_F(Window_, CloseAsksAndOnlyYesCloses) {
  modal.messageAnswers.push_back(MbResult::No);
  ClickCloseBox(*dialog);
  windows.ProcessPendingEvents();
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(Utf8(modal.messages[0].text), "終了しますか？");
  EXPECT_EQ(Utf8(modal.messages[0].caption), "確認");
  EXPECT_EQ(modal.messages[0].buttons, MbButtons::YesNo);
  EXPECT_EQ(modal.messages[0].icon, MbIcon::Question);
  EXPECT_FALSE(dialog->IsDestroyed());
  // No quit code is set as long as the window lives on.
  EXPECT_FALSE(windows.QuitCode());

  modal.messageAnswers.push_back(MbResult::Yes);
  ChooseMenuItem(*dialog, ids::kMenuExit);  // the menu posts a close request
  // The loop ends as soon as the window is gone, and after five rounds at most, so a window that
  // fails to close fails the test instead of hanging it.
  for (int i = 0; i < 5 && !dialog->IsDestroyed(); ++i) windows.ProcessPendingEvents();
  EXPECT_EQ(modal.messages.size(), 2u);
  EXPECT_TRUE(dialog->IsDestroyed());
  EXPECT_EQ(windows.QuitCode(), std::optional<int>(0));
}

TEST_F(Window_, EnterAndEscapeDoNothing) {
  SelectListLine(*dialog, ids::kAnimationList, 0);
  // Windows dialogs usually take Enter as OK and Escape as Cancel. Each key is sent to both a list
  // and a text field, as either could pass it on to the dialog.
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    PressKey(*dialog, ids::kAnimationList, key);
    PressKey(*dialog, ids::kDisplayTime, key);
  }
  windows.ProcessPendingEvents();
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_FALSE(dialog->IsDestroyed());
  EXPECT_EQ(dialog->ListGetCount(ids::kStepList), 1);
}

class WithoutDevice : public EditorTest {
 protected:
  // This is set in the constructor because the fixture's SetUp, which runs later, starts the
  // editor. Three failures are listed because the editor makes three attempts; one fewer would
  // leave the last attempt without a planned failure.
  WithoutDevice() {
    devices.createResults = {DeviceResult::InvalidCall, DeviceResult::InvalidCall,
                             DeviceResult::InvalidCall};
    graphicsSystem = &devices;
    expectDevice = false;
  }
  TestDeviceSystem devices;
};

TEST_F(WithoutDevice, TheEditorSaysSoAndRunsWithoutDrawing) {
  ASSERT_EQ(modal.messages.size(), 2u);
  EXPECT_EQ(Utf8(modal.messages[0].text), "Direct3Dの初期化に失敗。");
  EXPECT_EQ(Utf8(modal.messages[0].caption), "Direct3D初期化");
  EXPECT_EQ(Utf8(modal.messages[1].text), "DirectGraphics初期化失敗");
  EXPECT_EQ(Utf8(modal.messages[1].caption), "InitWindow");
  EXPECT_EQ(DirectGraphics::Instance().device, nullptr);
  EXPECT_EQ(devices.attempts.size(), 3u);

  // Lists, steps and the preview still work; nothing is drawn.
  EXPECT_EQ(dialog->ListGetCount(ids::kPictureList), 50);
  SystemManager& system = SystemManager::Instance();
  system.scene = std::make_unique<PreviewScene>();
  // A display time of 1 keeps the animation short enough to finish within the three frames run
  // below, one of which may only switch the system to its running state.
  editor.pilot.animations[0][0].wait = 1;
  SelectListLine(*dialog, ids::kAnimationList, 0);
  SelectListLine(*dialog, ids::kStepList, 0);
  ClickButton(*dialog, ids::kPlay);
  for (int i = 0; i < 3; ++i) system.RunFrame();
  EXPECT_FALSE(editor.previewPlaying);
  EXPECT_EQ(Text(ids::kPlay), "再生");
  // The system manager is shared by the whole process, so the scene is removed before the next
  // test can meet it.
  system.scene.reset();
}

}  // namespace
