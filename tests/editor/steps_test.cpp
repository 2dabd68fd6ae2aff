// Editing steps through the editor window: the step list, the display-time box, the combos
// and the buttons.
#include <QListWidget>
#include <QtTest/QTest>

#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

class Steps : public EditorTest {
 protected:
  // Selects animation 1 after giving it the steps given.
  void UseAnimation(std::vector<AnimationStep> steps) {
    editor.pilot.animations[1].Clear();
    for (const auto& s : steps) editor.pilot.animations[1].Append(s);
    SelectListLine(*dialog, ids::kAnimationList, 1);
  }
  const AnimationStep& StepAt(int i) { return editor.pilot.animations[1][i]; }
};

TEST_F(Steps, AddWithoutAndWithASelection) {
  UseAnimation({AnimationStep{30, 2, -1}});
  ASSERT_EQ(dialog->ListGetCount(ids::kStepList), 1);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), -1);

  ClickButton(*dialog, ids::kAddStep);  // nothing selected: the new step goes first
  ASSERT_EQ(editor.pilot.animations[1].size(), 2u);
  EXPECT_EQ(StepAt(0), AnimationStep{});
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), 0);
  EXPECT_EQ(Line(ids::kStepList, 1), "[01]Wait=30 [pic=2]");

  SelectListLine(*dialog, ids::kStepList, 1);
  ClickButton(*dialog, ids::kAddStep);  // after step 1
  ASSERT_EQ(editor.pilot.animations[1].size(), 3u);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), 2);
  EXPECT_EQ(Line(ids::kStepList, 2), "[02]Wait=0 [pic=0]");
  EXPECT_EQ(Text(ids::kDisplayTime), "0");
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), 0);
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kSoundCombo), -1);
  EXPECT_EQ(dialog->ComboGetCount(ids::kPictureCombo), 50);
}

TEST_F(Steps, ALongAnimationIsListedWholeWithNothingSelectedAndItsEndInView) {
  std::vector<AnimationStep> steps(300, AnimationStep{20, 3, -1});
  steps[299] = AnimationStep{-5, -1, 7};
  UseAnimation(steps);
  ASSERT_EQ(dialog->ListGetCount(ids::kStepList), 300);
  EXPECT_EQ(Line(ids::kStepList, 0), "[00]Wait=20 [pic=3]");
  EXPECT_EQ(Line(ids::kStepList, 299), "[299]Wait=-5 [pic=-1] - [Sound=7]");
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), -1);
  EXPECT_EQ(Text(ids::kDisplayTime), "");
  // As when every line was written and selected in turn, the list shows its last line.
  auto* list = qobject_cast<QListWidget*>(ItemWidget(*dialog, ids::kStepList));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentRow(), -1);
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(299))));
  EXPECT_FALSE(list->viewport()->rect().intersects(list->visualItemRect(list->item(0))));
}

TEST_F(Steps, DisplayTimeTyped) {
  UseAnimation({AnimationStep{30, 2, -1}});
  SelectListLine(*dialog, ids::kStepList, 0);
  EXPECT_EQ(Text(ids::kDisplayTime), "30");
  ReplaceTextByTyping(*dialog, ids::kDisplayTime, "abc");
  EXPECT_EQ(StepAt(0).wait, 0);
  EXPECT_EQ(Line(ids::kStepList, 0), "[00]Wait=0 [pic=2]");
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), 0);
}

// The box takes every time a step holds, and refuses one it would keep as another number:
// the box shows the step's time again.
TEST_F(Steps, DisplayTimeTheStepCannotHoldIsRefused) {
  UseAnimation({AnimationStep{30, 2, -1}});
  SelectListLine(*dialog, ids::kStepList, 0);
  const struct {
    const char* typed;
    int16_t wait;
    const char* shown;
  } cases[] = {
      {"32767", 32767, "32767"},    {"32768", 32767, "32767"},    {"70000", 32767, "32767"},
      {"-32768", -32768, "-32768"}, {"-32769", -32768, "-32768"}, {"12", 12, "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ReplaceTextByTyping(*dialog, ids::kDisplayTime, c.typed);
    EXPECT_EQ(StepAt(0).wait, c.wait);
    EXPECT_EQ(Text(ids::kDisplayTime), c.shown);
    EXPECT_EQ(Line(ids::kStepList, 0), "[00]Wait=" + std::to_string(c.wait) + " [pic=2]");
  }
  // Typing a digit too many leaves what was there.
  ReplaceTextByTyping(*dialog, ids::kDisplayTime, "4000");
  TypeText(*dialog, ids::kDisplayTime, "0");
  EXPECT_EQ(StepAt(0).wait, 4000);
  EXPECT_EQ(Text(ids::kDisplayTime), "4000");
}

TEST_F(Steps, CombosAndTheNoSoundButton) {
  UseAnimation({AnimationStep{10, 0, -1}});
  SelectListLine(*dialog, ids::kStepList, 0);
  SelectComboLine(*dialog, ids::kSoundCombo, 12);
  EXPECT_EQ(StepAt(0).sound, 12);
  EXPECT_EQ(Line(ids::kStepList, 0), "[00]Wait=10 [pic=0] - [Sound=12]");
  SelectComboLine(*dialog, ids::kPictureCombo, 7);
  EXPECT_EQ(StepAt(0).pic, 7);
  EXPECT_EQ(Line(ids::kStepList, 0), "[00]Wait=10 [pic=7] - [Sound=12]");

  ClickButton(*dialog, ids::kNoSound);
  EXPECT_EQ(StepAt(0).sound, -1);
  EXPECT_EQ(Line(ids::kStepList, 0), "[00]Wait=10 [pic=7]");
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kSoundCombo), -1);
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), 7);
}

TEST_F(Steps, DeleteDownToOneAndTheFieldsFollowTheSelection) {
  UseAnimation({AnimationStep{1, 1, -1}, AnimationStep{2, 2, -1}, AnimationStep{3, 3, 4}});
  SelectListLine(*dialog, ids::kStepList, 2);
  ClickButton(*dialog, ids::kDeleteStep);  // the last step: no line is selected afterwards
  ASSERT_EQ(editor.pilot.animations[1].size(), 2u);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), -1);
  EXPECT_EQ(Text(ids::kDisplayTime), "");
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), -1);

  SelectListLine(*dialog, ids::kStepList, 0);
  ClickButton(*dialog, ids::kDeleteStep);  // the step that moved up is shown, not the erased one
  ASSERT_EQ(editor.pilot.animations[1].size(), 1u);
  EXPECT_EQ(StepAt(0), (AnimationStep{2, 2, -1}));
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), 0);
  EXPECT_EQ(Text(ids::kDisplayTime), "2");
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), 2);

  ClickButton(*dialog, ids::kDeleteStep);  // the last remaining step stays
  EXPECT_EQ(editor.pilot.animations[1].size(), 1u);
}

TEST_F(Steps, MessagesAndNameFollowTheirBoxes) {
  editor.pilot.messages[3] = Cp("出撃します");
  SelectListLine(*dialog, ids::kAnimationList, 3);
  EXPECT_EQ(Text(ids::kMessage), "出撃します");
  ReplaceTextByTyping(*dialog, ids::kMessage, Cp("いくぞ"));
  EXPECT_EQ(editor.pilot.messages[3], Cp("いくぞ"));
  ReplaceTextByTyping(*dialog, ids::kPilotName, Cp("ヒカリ"));
  EXPECT_EQ(editor.pilot.name, Cp("ヒカリ"));

  // A message longer than the box reads back is cut as soon as its animation is shown.
  editor.pilot.messages[4] = std::string(300, 'm');
  SelectListLine(*dialog, ids::kAnimationList, 4);
  EXPECT_EQ(editor.pilot.messages[4], std::string(255, 'm'));
}

TEST_F(Steps, PlayWithoutAnAnimationDoesNothing) {
  ClickButton(*dialog, ids::kPlay);
  EXPECT_FALSE(editor.previewPlaying);
  EXPECT_EQ(Text(ids::kPlay), "再生");
}

}  // namespace
