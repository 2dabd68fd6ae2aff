// Rebuilding the picture, sound and step lists and the step fields from the pilot.
#include "editor/list_lines.h"
#include "editor/main_dialog.h"
#include "pilot/pilot_editor.h"

void PilotEditor::RefreshPictureList() {
  pictureList.ResetContent();
  for (int n = 0; n < pictureCount; ++n)
    pictureList.AddString(PictureLine(n, pictures[n].fileName, pictures[n].fileSize));
}

void PilotEditor::RefreshSoundList() {
  soundList.ResetContent();
  for (int n = 0; n < soundCount; ++n)
    soundList.AddString(SoundLine(n, sounds[n].fileName, sounds[n].fileSize));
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
  for (int i = 0; i < pictureList.GetCount(); ++i) pictureCombo.AddString(pictureList.GetText(i));
  pictureCombo.SetCurSel(shown.pic);

  soundCombo.ResetContent();
  for (int i = 0; i < soundList.GetCount(); ++i) soundCombo.AddString(soundList.GetText(i));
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
  for (int step = 0; step < static_cast<int>(pilot.animations[animation].size()); ++step) {
    stepList.AddString("");
    RefreshStepLine(animation, step);
  }
  stepList.SetCurSel(-1);
  // The box's update handling stores the text back as the message (cut to 255 bytes).
  dialog->SetItemText(ids::kMessage, pilot.messages[animation]);
}
