// Undo and redo: recording each edit in the history and showing a restored state in every
// view, as the edit's place in the lists.
#include <algorithm>

#include "editor/edit_history.h"
#include "pilot/pilot_editor.h"
#include "resources/control_ids.h"

void PilotEditor::StartHistory() {
  // The history object is made once and reset for each later pilot.
  if (!history) history = std::make_shared<EditHistory>();
  history->Reset(*this);
  AfterHistoryChange();
}

ViewPlace PilotEditor::CurrentPlace() {
  return {animationList.GetCurSel(), stepList.GetCurSel(), pictureList.GetCurSel(),
          soundList.GetCurSel()};
}

// Runs edit and records its whole effect as one history entry. An edit that calls AsOneEdit again
// only runs the inner part, so two nested calls still give one entry, made by the outer one.
void PilotEditor::AsOneEdit(int typingBox, const std::function<void()>& edit) {
  if (inEdit_) {
    edit();
    return;
  }
  // Taken first, because the edit itself may move the selections.
  const ViewPlace before = CurrentPlace();
  {
    inEdit_ = true;
    // The destructor clears the flag even when edit throws; otherwise later edits would be taken
    // for nested ones and not recorded.
    struct EndOfEdit {
      bool& inEdit;
      ~EndOfEdit() { inEdit = false; }
    } end{inEdit_};
    edit();
  }
  RecordEdit(before, typingBox);
}

void PilotEditor::RecordEdit(const ViewPlace& before, int typingBox) {
  // While RestoreState fills the controls, changes they report must not become new edits.
  if (!history || restoringHistory_) return;
  history->Record(*this, before, CurrentPlace(), typingBox);
  AfterHistoryChange();
}

void PilotEditor::UpdateEditMenu() {
  if (!dialog || !history) return;
  dialog->EnableMenuItem(ids::kMenuUndo, history->CanUndo());
  dialog->EnableMenuItem(ids::kMenuRedo, history->CanRedo());
}

void PilotEditor::AfterHistoryChange() {
  UpdateEditMenu();
  KeepRecoveryCopy();
}

void PilotEditor::Undo() {
  ViewPlace place;
  // Without a history, or when it returns no state, nothing is touched.
  if (const PilotSnapshot* state = history ? history->Undo(&place) : nullptr)
    RestoreState(*state, place);
}

void PilotEditor::Redo() {
  ViewPlace place;
  if (const PilotSnapshot* state = history ? history->Redo(&place) : nullptr)
    RestoreState(*state, place);
}

// Puts the state's data into the pilot and the slots first and then updates the views, since the
// lists and thumbnails are filled from that data.
void PilotEditor::RestoreState(const PilotSnapshot& state, const ViewPlace& place) {
  StopPreview();
  pilot.name = state.name;
  bool stepsChanged[PilotData::kAnimationCount] = {};
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    pilot.messages[a] = state.messages[a];
    const StepSequence& steps = *state.animations[a];
    StepSequence& held = pilot.animations[a];
    // The sizes are compared first because std::equal reads as many steps from the second sequence
    // as the first one has.
    stepsChanged[a] =
        held.size() != steps.size() || !std::equal(held.begin(), held.end(), steps.begin());
    if (stepsChanged[a]) held = steps;
  }
  // Only the slots whose content changed make their picture or voice again.
  bool picturesChanged = false, soundsChanged = false;
  // The |= calls Restore for every slot; a short-circuiting || would stop restoring after the
  // first changed one.
  for (int i = 0; i < pictureCount && i < static_cast<int>(state.pictures->size()); ++i)
    picturesChanged |= pictures[i].Restore((*state.pictures)[static_cast<size_t>(i)]);
  for (int i = 0; i < soundCount && i < static_cast<int>(state.sounds->size()); ++i)
    soundsChanged |= sounds[i].Restore((*state.sounds)[static_cast<size_t>(i)]);

  // Every view shows the state at the place of the edit; what did not change is not rebuilt,
  // so that a step back costs less than a frame.
  restoringHistory_ = true;
  dialog->SetItemText(ids::kPilotName, pilot.name);
  if (picturesChanged) RefreshPictureList();
  pictureList.SetCurSel(place.picture);
  DrawPictureThumbnail();
  if (soundsChanged) RefreshSoundList();
  soundList.SetCurSel(place.sound);
  // Asked before the selection moves, or the two would always be equal.
  const bool sameAnimation = animationList.GetCurSel() == place.animation;
  animationList.SetCurSel(place.animation);
  // The test for a negative animation comes before stepsChanged is indexed with it.
  if (!sameAnimation || place.animation < 0 || stepsChanged[place.animation]) {
    RefreshStepList(place.animation);
  } else {
    dialog->SetItemText(ids::kMessage, pilot.messages[place.animation]);
  }
  const int stepCount =
      place.animation >= 0 ? static_cast<int>(pilot.animations[place.animation].size()) : 0;
  // The remembered step may lie past the end: step 5 in a state with 3 steps selects 2, and an
  // empty animation gives -1.
  const int step = std::min(place.step, stepCount - 1);
  if (step >= 0) {
    stepList.SetCurSel(step);
    const AnimationStep& shown = pilot.animations[place.animation][step];
    dialog->SetItemText(ids::kDisplayTime, std::to_string(shown.wait));
    // The combos are filled again only when a slot changed or they are still empty; otherwise
    // moving their selection is enough.
    if (picturesChanged || soundsChanged || dialog->ComboGetCount(ids::kPictureCombo) == 0) {
      FillStepCombos(shown);
    } else {
      pictureCombo.SetCurSel(shown.pic);
      soundCombo.SetCurSel(shown.sound);
    }
  } else {
    stepList.SetCurSel(-1);
    ShowStep(place.animation, -1);
  }
  DrawStepThumbnail();
  restoringHistory_ = false;
  // Another state is now the present one, so the menu and the recovery copy must follow it.
  AfterHistoryChange();
}
