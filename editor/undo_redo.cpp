// Undo and redo: recording each edit in the history and showing a restored state in every
// view, as the edit's place in the lists.
#include <algorithm>

#include "editor/edit_history.h"
#include "pilot/pilot_editor.h"
#include "resources/control_ids.h"

void PilotEditor::StartHistory() {
  if (!history) history = std::make_shared<EditHistory>();
  history->Reset(*this);
  UpdateEditMenu();
}

ViewPlace PilotEditor::CurrentPlace() {
  return {animationList.GetCurSel(), stepList.GetCurSel(), pictureList.GetCurSel(),
          soundList.GetCurSel()};
}

void PilotEditor::AsOneEdit(int typingBox, const std::function<void()>& edit) {
  if (inEdit_) {
    edit();
    return;
  }
  const ViewPlace before = CurrentPlace();
  {
    inEdit_ = true;
    struct EndOfEdit {
      bool& inEdit;
      ~EndOfEdit() { inEdit = false; }
    } end{inEdit_};
    edit();
  }
  RecordEdit(before, typingBox);
}

void PilotEditor::RecordEdit(const ViewPlace& before, int typingBox) {
  if (!history || restoringHistory_) return;
  history->Record(*this, before, CurrentPlace(), typingBox);
  UpdateEditMenu();
}

void PilotEditor::UpdateEditMenu() {
  if (!dialog || !history) return;
  dialog->EnableMenuItem(ids::kMenuUndo, history->CanUndo());
  dialog->EnableMenuItem(ids::kMenuRedo, history->CanRedo());
}

void PilotEditor::Undo() {
  ViewPlace place;
  if (const PilotSnapshot* state = history ? history->Undo(&place) : nullptr)
    RestoreState(*state, place);
}

void PilotEditor::Redo() {
  ViewPlace place;
  if (const PilotSnapshot* state = history ? history->Redo(&place) : nullptr)
    RestoreState(*state, place);
}

void PilotEditor::RestoreState(const PilotSnapshot& state, const ViewPlace& place) {
  StopPreview();
  pilot.name = state.name;
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    pilot.messages[a] = state.messages[a];
    const StepSequence& steps = *state.animations[a];
    StepSequence& held = pilot.animations[a];
    if (held.size() != steps.size() || !std::equal(held.begin(), held.end(), steps.begin()))
      held = steps;
  }
  // Only the slots whose content changed make their picture or voice again.
  for (int i = 0; i < pictureCount && i < static_cast<int>(state.pictures->size()); ++i)
    pictures[i].Restore((*state.pictures)[static_cast<size_t>(i)]);
  for (int i = 0; i < soundCount && i < static_cast<int>(state.sounds->size()); ++i)
    sounds[i].Restore((*state.sounds)[static_cast<size_t>(i)]);

  restoringHistory_ = true;
  dialog->SetItemText(ids::kPilotName, pilot.name);
  RefreshPictureList();
  pictureList.SetCurSel(place.picture);
  DrawPictureThumbnail();
  RefreshSoundList();
  soundList.SetCurSel(place.sound);
  animationList.SetCurSel(place.animation);
  RefreshStepList(place.animation);
  if (place.animation >= 0) {
    const int steps = static_cast<int>(pilot.animations[place.animation].size());
    const int step = std::min(place.step, steps - 1);
    stepList.SetCurSel(step);
    ShowStep(place.animation, step);
  }
  DrawStepThumbnail();
  restoringHistory_ = false;
  UpdateEditMenu();
}
