// What the window shows after each user action is never stale, and the lists take clicks as
// Windows list boxes do.
#include <QtTest/QTest>
#include <algorithm>

#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

// The tests here act on the lists, combos and buttons, then read back selections, texts, box
// pixels and the sound log to see that all of them agree with the pilot. Several first put a view
// into a state that a missed refresh would leave visible, such as a box painted over or a slot
// emptied while a step uses it. Sounds are checked through the text of the logged calls, so a test
// that cares about one action first notes where the log stands.
constexpr QRgb kRed = 0xFFFF0000;

class Views : public EditorTest {
 protected:
  // This counts every play call logged since the test began, so callers compare two counts rather
  // than use one by itself.
  int Plays() {
    return static_cast<int>(
        std::count_if(sounds.log.begin(), sounds.log.end(),
                      [](const std::string& l) { return l.find(".Play(") != std::string::npos; }));
  }
  std::string ComboLine(int id, int index) { return Utf8(dialog->ComboGetText(id, index)); }
};

TEST_F(Views, ClicksBelowTheLastLineChangeNothing) {
  // Animation 9, step 0 and the typed 7 give the step side a state that is easy to recognise if a
  // click below the lines clears or reloads it.
  SelectListLine(*dialog, ids::kAnimationList, 9);
  SelectListLine(*dialog, ids::kStepList, 0);
  ReplaceTextByTyping(*dialog, ids::kDisplayTime, "7");
  ClickBelowLastLine(*dialog, ids::kStepList);
  ClickBelowLastLine(*dialog, ids::kAnimationList);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kAnimationList), 9);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), 0);
  EXPECT_EQ(Text(ids::kDisplayTime), "7");
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), 0);

  // The step side still works on what it shows: the new step goes after step 0.
  ClickButton(*dialog, ids::kAddStep);
  // The animation had one step already, so adding makes two, and the typed 7 must still belong to
  // the first.
  ASSERT_EQ(editor.pilot.animations[9].size(), 2u);
  EXPECT_EQ(editor.pilot.animations[9][0].wait, 7);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), 1);
  ClickButton(*dialog, ids::kPlay);
  EXPECT_EQ(Text(ids::kPlay), "停止");
}

TEST_F(Views, CtrlClickKeepsTheSelectedStep) {
  SelectListLine(*dialog, ids::kAnimationList, 2);
  // In some list boxes Ctrl+click takes the selection off a selected line; here the line must stay
  // selected.
  CtrlClickListLine(*dialog, ids::kAnimationList, 2);  // shows the animation again
  EXPECT_EQ(dialog->ListGetCurSel(ids::kAnimationList), 2);
  SelectListLine(*dialog, ids::kStepList, 0);
  CtrlClickListLine(*dialog, ids::kStepList, 0);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), 0);
  EXPECT_EQ(Text(ids::kDisplayTime), "0");
}

TEST_F(Views, ClickingTheSelectedSoundLinePlaysItAgain) {
  MakeClip("v.ogg");
  AddSounds(2, {"v.ogg"});
  // The count is taken after the clip is added, so any sound played by adding it is left out.
  const int before = Plays();
  SelectListLine(*dialog, ids::kSoundList, 2);
  // The line is already selected, so only a notification for every click, not just for a changed
  // selection, gives the second play.
  SelectListLine(*dialog, ids::kSoundList, 2);
  EXPECT_EQ(Plays() - before, 2);
}

TEST_F(Views, PictureBoxFollowsTheSelectedSlotThroughAddAndDelete) {
  MakePicture("red.png", 20, 20, kRed);
  AddPictures(3, {"red.png"});  // the line is clicked first, while the slot is empty
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 3);
  EXPECT_EQ(Pixel(ids::kPictureBox, 5, 5), kRed);

  PressKey(*dialog, ids::kPictureList, Qt::Key_Delete);
  EXPECT_EQ(Pixel(ids::kPictureBox, 5, 5), kGrey);

  // Clicking the selected line draws it again, as every click on a line notifies.
  AddPictures(3, {"red.png"});
  // Grey is painted straight into the box behind the editor's back, 198 by 148 pixels. Slot 3
  // stays selected, so the red can return only if the click itself draws the picture again.
  std::vector<uint32_t> grey(198 * 148, kGrey);
  editor.pictureBox->ShowPixels(grey.data(), 198, 148, 198);
  SelectListLine(*dialog, ids::kPictureList, 3);
  EXPECT_EQ(Pixel(ids::kPictureBox, 5, 5), kRed);
}

TEST_F(Views, StepCombosFollowTheSlotsAndKeepTheStepsChoice) {
  SelectListLine(*dialog, ids::kAnimationList, 0);
  SelectListLine(*dialog, ids::kStepList, 0);
  // Both slots are still empty here. A step may name an empty slot, and its choice has to survive
  // the slot being filled and emptied later.
  SelectComboLine(*dialog, ids::kPictureCombo, 3);
  SelectComboLine(*dialog, ids::kSoundCombo, 12);

  MakePicture("p.png", 8, 8, kRed);
  MakeClip("v.ogg");
  AddPictures(3, {"p.png"});
  // Two clips added from slot 11 fill 11 and 12, so the slot the step uses is filled as the second
  // of the pair.
  AddSounds(11, {"v.ogg", "v.ogg"});
  // The combos repeat the text of the slot lists, so a line that changes in one must change in the
  // other while the selection stays put.
  EXPECT_EQ(ComboLine(ids::kPictureCombo, 3), Line(ids::kPictureList, 3));
  EXPECT_EQ(ComboLine(ids::kSoundCombo, 12), Line(ids::kSoundList, 12));
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), 3);
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kSoundCombo), 12);

  SelectListLine(*dialog, ids::kPictureList, 3);
  PressKey(*dialog, ids::kPictureList, Qt::Key_Delete);
  SelectListLine(*dialog, ids::kSoundList, 12);
  PressKey(*dialog, ids::kSoundList, Qt::Key_Delete);
  EXPECT_EQ(ComboLine(ids::kPictureCombo, 3), "[03]--設定なし--");
  EXPECT_EQ(ComboLine(ids::kSoundCombo, 12), "[12-攻撃]--設定なし--");
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), 3);
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kSoundCombo), 12);
  // Emptying the slots changes only their labels; the step still refers to picture 3 and voice 12.
  EXPECT_EQ(editor.pilot.animations[0][0], (AnimationStep{0, 3, 12}));
}

TEST_F(Views, OpeningAPilotStopsThePreviewAndEveryVoice) {
  MakeClip("v.ogg");
  AddSounds(4, {"v.ogg"});
  SelectListLine(*dialog, ids::kSoundList, 4);  // plays
  SelectListLine(*dialog, ids::kAnimationList, 1);
  ClickButton(*dialog, ids::kPlay);
  ASSERT_TRUE(editor.previewPlaying);
  // Only calls logged after this point count, so a stop made while the preview was starting cannot
  // satisfy the check below.
  const size_t logged = sounds.log.size();

  // An empty script is enough to open, and it brings no sounds of its own into the log.
  fixtures::WriteFile(folder / "pilot.spt", "");
  modal.openAnswers.push_back(OpenFileChoice{Cp(folder.path()), {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  EXPECT_FALSE(editor.previewPlaying);
  EXPECT_EQ(Text(ids::kPlay), "再生");
  EXPECT_NE(
      std::find_if(sounds.log.begin() + long(logged), sounds.log.end(),
                   [](const std::string& l) { return l.find(".Stop(") != std::string::npos; }),
      sounds.log.end());
  // The only box is the question about the added clip, which is not saved.
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].buttons, MbButtons::YesNo);
}

TEST_F(Views, AnUnreadableScriptIsReportedByName) {
  modal.openAnswers.push_back(OpenFileChoice{Cp(folder.path()), {"pilot.spt"}});  // not there
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  ASSERT_EQ(modal.messages.size(), 1u);
  // The message joins folder and file name with a backslash, as a Windows path would be, even
  // though the folder itself is written with slashes.
  EXPECT_EQ(Utf8(modal.messages[0].text),
            "Pilotデータファイルを読み込めませんでした\n" + folder.path() + "\\pilot.spt");
  EXPECT_EQ(Utf8(modal.messages[0].caption), "エラー");
}

}  // namespace
