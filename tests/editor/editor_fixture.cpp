#include "tests/editor/editor_fixture.h"

#include <unistd.h>

#include <climits>

#include "graphics/direct_graphics.h"
#include "platform/cp932.h"
#include "platform/window_system.h"
#include "sound/sound_manager.h"

void EditorTest::SetUp() {
  char cwd[PATH_MAX];
  startDirectory_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  modalScope_ = std::make_unique<ScopedModalHost>(&modal);
  SetCurrentWindowSystem(&windows);
  SoundManager::Instance().SetDeviceSystem(&sounds);
  ASSERT_TRUE(SoundManager::Instance().Init(nullptr));
  SoundManager::Instance().SetVolume(0, 100);
  DirectGraphics::Instance().SetDeviceSystem(graphicsSystem);
  editor.ClearPilot();
  editor.previewPlaying = false;
  if (!createDialog) return;
  dialog = windows.CreateDialogFromTemplate("MAINDLG", MainDlgProc);
  ASSERT_TRUE(dialog);
  if (expectDevice) {
    ASSERT_NE(DirectGraphics::Instance().device, nullptr);
  }
}

void EditorTest::TearDown() {
  editor.ClearPilot();
  editor.previewPlaying = false;
  dialog.reset();
  editor.dialog = nullptr;
  editor.pictureBox = editor.stepPictureBox = editor.animationPreviewBox = nullptr;
  editor.pictureList = {};
  editor.soundList = {};
  editor.animationList = {};
  editor.stepList = {};
  editor.pictureCombo = {};
  editor.soundCombo = {};
  PreviewWindowHandle = nullptr;
  DirectGraphics::Instance().Shutdown();
  DirectGraphics::Instance().SetDeviceSystem(nullptr);
  DirectGraphics::Instance().deviceLost = 0;
  SoundManager::Instance().Shutdown();
  SoundManager::Instance().SetDeviceSystem(nullptr);
  SetCurrentWindowSystem(nullptr);
  modalScope_.reset();
  ASSERT_EQ(chdir(startDirectory_.c_str()), 0);
}

std::string EditorTest::Cp(const std::string& utf8) { return cp932::Literal(utf8); }

std::string EditorTest::Utf8(const std::string& text) {
  auto r = cp932::ToUtf8(text);
  return r ? *r : "<not code page 932>";
}

std::string EditorTest::MakePicture(const std::string& name, int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  EXPECT_TRUE(image.save(QString::fromStdString(folder / name), "PNG"));
  return name;
}

std::string EditorTest::MakeClip(const std::string& name) {
  EXPECT_TRUE(fixtures::MakeOgg(folder / name, 1, 22050, 0.2));
  return name;
}

void EditorTest::AddPictures(int slot, std::vector<std::string> names) {
  qt_test_driver::SelectListLine(*dialog, ids::kPictureList, slot);
  for (auto& name : names) name = Cp(name);
  modal.openAnswers.push_back(OpenFileChoice{Cp(folder.path()), std::move(names)});
  qt_test_driver::DoubleClickListLine(*dialog, ids::kPictureList, slot);
}

void EditorTest::AddSounds(int slot, std::vector<std::string> names) {
  qt_test_driver::SelectListLine(*dialog, ids::kSoundList, slot);
  for (auto& name : names) name = Cp(name);
  modal.openAnswers.push_back(OpenFileChoice{Cp(folder.path()), std::move(names)});
  qt_test_driver::DoubleClickListLine(*dialog, ids::kSoundList, slot);
}

QRgb EditorTest::Pixel(int id, int x, int y) {
  return qt_test_driver::GrabClient(*dialog, id).pixel(x, y) | 0xFF000000u;
}

QSize EditorTest::PictureExtent(int id) {
  QImage image = qt_test_driver::GrabClient(*dialog, id);
  int right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) | 0xFF000000u) != kGrey) {
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  return QSize(right + 1, bottom + 1);
}
