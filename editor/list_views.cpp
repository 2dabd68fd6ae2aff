// Rebuilding the picture, sound and step lists and the step fields from the pilot. Lists are
// filled in one go, so a list of n lines costs time linear in n.
#include <string>
#include <vector>

#include "editor/list_lines.h"
#include "editor/main_dialog.h"
#include "pilot/pilot_editor.h"

namespace {

// Every line of a list or combo, to fill another one with.
std::vector<std::string> LinesOf(const ListBoxControl& list) {
  std::vector<std::string> lines;
  const int count = list.GetCount();
  lines.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(list.GetText(i));
  return lines;
}

}  // namespace

void PilotEditor::RefreshPictureList() {
  std::vector<std::string> lines;
  for (int n = 0; n < pictureCount; ++n)
    lines.push_back(PictureLine(n, pictures[n].fileName, pictures[n].fileSize));
  pictureList.ResetContent();
  pictureList.AddStrings(lines);
}

void PilotEditor::RefreshSoundList() {
  std::vector<std::string> lines;
  for (int n = 0; n < soundCount; ++n)
    lines.push_back(SoundLine(n, sounds[n].fileName, sounds[n].fileSize));
  soundList.ResetContent();
  soundList.AddStrings(lines);
}

void PilotEditor::RefreshStepLine(int animation, int step) {
  const auto& steps = pilot.animations[animation];
  if (step < 0 || step >= static_cast<int>(steps.size())) return;
  stepList.ReplaceString(step, StepLine(step, steps[step]));
  stepList.SetCurSel(step);
}

void PilotEditor::ShowStep(int animation, int step) {
  if (animation < 0 || step < 0 || step >= static_cast<int>(pilot.animations[animation].size())) {
    dialog->SetItemText(ids::kDisplayTime, "");
    pictureCombo.ResetContent();
    soundCombo.ResetContent();
    return;
  }
  // Setting the box rewrites and reselects the step's line through its update handling.
  dialog->SetItemText(ids::kDisplayTime, std::to_string(pilot.animations[animation][step].wait));
  FillStepCombos(pilot.animations[animation][step]);
}

void PilotEditor::FillStepCombos(const AnimationStep& shown) {
  pictureCombo.ResetContent();
  pictureCombo.AddStrings(LinesOf(pictureList));
  pictureCombo.SetCurSel(shown.pic);

  soundCombo.ResetContent();
  soundCombo.AddStrings(LinesOf(soundList));
  soundCombo.SetCurSel(shown.sound);
}

void PilotEditor::RefreshStepCombos() {
  // The combos hold the slot lines only while a step is shown.
  if (const AnimationStep* shown = SelectedStep()) FillStepCombos(*shown);
}

void PilotEditor::RefreshStepList(int animation) {
  stepList.ResetContent();
  if (animation < 0) {
    animationList.SetCurSel(-1);
    dialog->SetItemText(ids::kDisplayTime, "");
    pictureCombo.ResetContent();
    soundCombo.ResetContent();
    dialog->SetItemText(ids::kMessage, "");
    return;
  }
  const StepSequence& steps = pilot.animations[animation];
  std::vector<std::string> lines;
  lines.reserve(steps.size());
  for (size_t step = 0; step < steps.size(); ++step)
    lines.push_back(StepLine(static_cast<int>(step), steps[step]));
  stepList.AddStrings(lines);
  // Written line by line, each line was selected in turn, which left the list scrolled to its
  // last line; selecting that line once keeps the list showing the same part.
  if (!lines.empty()) stepList.SetCurSel(static_cast<int>(lines.size()) - 1);
  stepList.SetCurSel(-1);
  // The box's update handling stores the text back as the message (cut to 255 bytes).
  dialog->SetItemText(ids::kMessage, pilot.messages[animation]);
}
