/*
 * Puts the editor into a known state around each test and gives tests ways to fill and inspect it.
 * SetUp installs the substitute systems and state folder before it creates the dialog, and
 * TearDown clears editor state, destroys the dialog and then removes those systems. The fill
 * helpers go through the real lists, with the file dialog's answer queued beforehand.
 * PilotAndViews turns the editor's data and what its controls show into one text, which
 * DifferingLines compares line by line.
 */
#include "tests/editor/editor_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <sstream>

#include "editor/disk_watch.h"
#include "editor/recovery_writer.h"
#include "graphics/direct_graphics.h"
#include "platform/cp932.h"
#include "platform/window_system.h"
#include "sound/sound_manager.h"

void EditorTest::SetUp() {
  char cwd[PATH_MAX];
  startDirectory_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  // Set before the dialog exists, so that state written under this variable lands in the test's
  // own folder.
  ASSERT_EQ(::setenv("XDG_STATE_HOME", state.path().c_str(), 1), 0);
  modalScope_ = std::make_unique<ScopedModalHost>(&modal);
  SetCurrentWindowSystem(&windows);
  SoundManager::Instance().SetDeviceSystem(&sounds);
  ASSERT_TRUE(SoundManager::Instance().Init(nullptr));
  SoundManager::Instance().SetVolume(0, 100);
  DirectGraphics::Instance().SetDeviceSystem(graphicsSystem);
  editor.ClearPilot();
  editor.previewPlaying = false;
  // Fixtures that clear createDialog get the systems but a null dialog, so helpers that
  // dereference it can't be used until one is made.
  if (!createDialog) return;
  dialog = windows.CreateDialogFromTemplate("MAINDLG", MainDlgProc);
  ASSERT_TRUE(dialog);
  if (expectDevice) {
    ASSERT_NE(DirectGraphics::Instance().device, nullptr);
  }
}

void EditorTest::TearDown() {
  editor.recovery.reset();
  editor.diskWatch.reset();
  editor.pilotFolder.clear();
  editor.ClearPilot();
  editor.previewPlaying = false;
  dialog.reset();
  // These pointed into the dialog just destroyed; left alone they would dangle into the next test.
  editor.dialog = nullptr;
  editor.pictureBox = editor.stepPictureBox = editor.animationPreviewBox = nullptr;
  editor.pictureList = {};
  editor.soundList = {};
  editor.animationList = {};
  editor.stepList = {};
  editor.pictureCombo = {};
  editor.soundCombo = {};
  PreviewWindowHandle = nullptr;
  // The devices are shut down while their device system is still installed; only then is it taken
  // away.
  DirectGraphics::Instance().Shutdown();
  DirectGraphics::Instance().SetDeviceSystem(nullptr);
  DirectGraphics::Instance().deviceLost = 0;
  SoundManager::Instance().Shutdown();
  SoundManager::Instance().SetDeviceSystem(nullptr);
  SetCurrentWindowSystem(nullptr);
  modalScope_.reset();
  ::unsetenv("XDG_STATE_HOME");
  ASSERT_EQ(chdir(startDirectory_.c_str()), 0);
}

std::string EditorTest::Cp(const std::string& utf8) { return cp932::Literal(utf8); }

std::string EditorTest::Utf8(const std::string& text) {
  auto r = cp932::ToUtf8(text);
  // A visible marker instead of a failure, so a comparison with the expected text shows what went
  // wrong.
  return r ? *r : "<not code page 932>";
}

std::string EditorTest::MakePicture(const std::string& name, int width, int height, QRgb color) {
  EXPECT_TRUE(fixtures::MakeSolidPicture(folder / name, width, height, color));
  return name;
}

std::string EditorTest::MakeClip(const std::string& name) {
  EXPECT_TRUE(fixtures::MakeOgg(folder / name, 1, 22050, 0.2));
  return name;
}

void EditorTest::AddPictures(int slot, std::vector<std::string> names) {
  qt_test_driver::SelectListLine(*dialog, ids::kPictureList, slot);
  for (auto& name : names) name = Cp(name);
  // Queued before the double click, because that click opens the file dialog, which takes its
  // answer from here.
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
  // Forces the alpha byte to opaque, so results compare with 0xFFRRGGBB constants whatever alpha
  // the grabbed image holds.
  return qt_test_driver::GrabClient(*dialog, id).pixel(x, y) | 0xFF000000u;
}

QSize EditorTest::PictureExtent(int id) {
  QImage image = qt_test_driver::GrabClient(*dialog, id);
  // Starting at -1 makes an all-grey box give 0 by 0. An 8 by 8 picture in the top left corner
  // ends at right = 7, bottom = 7 and gives 8 by 8.
  int right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) | 0xFF000000u) != kGrey) {
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  return QSize(right + 1, bottom + 1);
}

namespace {

std::string ListLines(Dialog& d, int id) {
  std::string text;
  for (int i = 0; i < d.ListGetCount(id); ++i) text += d.ListGetText(id, i) + "\n";
  return text + "selected " + std::to_string(d.ListGetCurSel(id)) + "\n";
}
std::string ComboLines(Dialog& d, int id) {
  std::string text;
  for (int i = 0; i < d.ComboGetCount(id); ++i) text += d.ComboGetText(id, i) + "\n";
  return text + "selected " + std::to_string(d.ComboGetCurSel(id)) + "\n";
}

}  // namespace

// With sameBytes the buffer's address stands for the bytes, so only the very same buffer compares
// equal; without it the size does, so separate loads of one file match.
std::string EditorTest::PilotAndViews(bool sameBytes) {
  auto bytes = [sameBytes](const SlotFile& e) {
    return sameBytes ? std::to_string(reinterpret_cast<uintptr_t>(e.fileData.get()))
                     : std::to_string(e.fileSize);
  };
  std::string s = "name " + editor.pilot.name + "\n";
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    s += "message " + editor.pilot.messages[a] + "\nsteps";
    for (const AnimationStep& step : editor.pilot.animations[a])
      s += " " + std::to_string(step.wait) + "," + std::to_string(step.pic) + "," +
           std::to_string(step.sound);
    s += "\n";
  }
  for (int i = 0; i < editor.pictureCount; ++i) {
    const PictureEntry& e = editor.pictures[i];
    // A slot is skipped only when it has neither file nor texture, so a half-cleared one still
    // shows up.
    if (!e.HoldsFile() && !e.sprite.texture) continue;
    s += "picture " + std::to_string(i) + " " + e.fileName + " " + e.directory + " bytes " +
         bytes(e) + " texture " + (e.sprite.texture ? "yes" : "no") + "\n";
  }
  for (int i = 0; i < editor.soundCount; ++i) {
    const SoundEntry& e = editor.sounds[i];
    if (!e.HoldsFile() && !e.voice.cursor) continue;
    s += "sound " + std::to_string(i) + " " + e.fileName + " bytes " + bytes(e) + " voice " +
         (e.voice.cursor ? "yes" : "no") + "\n";
  }
  s += "pictures\n" + ListLines(*dialog, ids::kPictureList);
  s += "sounds\n" + ListLines(*dialog, ids::kSoundList);
  s += "animations\n" + ListLines(*dialog, ids::kAnimationList);
  s += "steps\n" + ListLines(*dialog, ids::kStepList);
  s += "picture combo\n" + ComboLines(*dialog, ids::kPictureCombo);
  s += "sound combo\n" + ComboLines(*dialog, ids::kSoundCombo);
  s += "time " + dialog->GetItemText(ids::kDisplayTime, 256) + "\n";
  s += "message box " + dialog->GetItemText(ids::kMessage, 256) + "\n";
  s += "name box " + dialog->GetItemText(ids::kPilotName, 256) + "\n";
  s += "picture box " + std::to_string(Pixel(ids::kPictureBox, 2, 2)) + "\n";
  s += "step box " + std::to_string(Pixel(ids::kStepPictureBox, 2, 2)) + "\n";
  // The text is gathered in code page 932, as the editor holds it, and converted once here.
  return Utf8(s);
}

// The lines of actual that differ from expected's, with both; empty when they are equal.
std::string EditorTest::DifferingLines(const std::string& actual, const std::string& expected) {
  std::istringstream a(actual), e(expected);
  std::string la, le, out;
  for (int line = 1;; ++line) {
    // Both texts are read before either result is tested, which keeps them on the same line
    // number.
    const bool moreActual = static_cast<bool>(std::getline(a, la));
    const bool moreExpected = static_cast<bool>(std::getline(e, le));
    if (!moreActual && !moreExpected) break;
    if (la != le) out += std::to_string(line) + ": " + la + "  (expected " + le + ")\n";
    la.clear();
    le.clear();
  }
  return out;
}
