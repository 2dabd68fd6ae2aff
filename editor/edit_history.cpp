/*
 * Keeps the pilot's states in one list, with current_ marking the present one. Recording cuts off
 * whatever follows that mark, while undo and redo only move it and hand back a state for the
 * caller to load. Reset must come first, because Record reads the present step and the list is
 * empty until then.
 */
#include "editor/edit_history.h"

#include <algorithm>

#include "pilot/pilot_editor.h"

namespace {

// Shared parts are equal without a look at their contents.
bool SameState(const PilotSnapshot& a, const PilotSnapshot& b) {
  if (a.name != b.name || a.messages != b.messages) return false;
  for (int i = 0; i < PilotData::kAnimationCount; ++i)
    if (a.animations[i] != b.animations[i] && !SameSteps(*a.animations[i], *b.animations[i]))
      return false;
  return (a.pictures == b.pictures || *a.pictures == *b.pictures) &&
         (a.sounds == b.sounds || *a.sounds == *b.sounds);
}

}  // namespace

void EditHistory::Reset(const PilotEditor& editor) {
  steps_.clear();
  steps_.push_back({TakeSnapshot(editor, nullptr), {}, {}, 0});
  current_ = 0;
  typingOpen_ = false;
  saved_ = steps_.front().state;
  ++version_;
}

void EditHistory::Record(const PilotEditor& editor, const ViewPlace& before, const ViewPlace& after,
                         int typingBox) {
  const Step& present = steps_[current_];
  PilotSnapshot state = TakeSnapshot(editor, &present.state);
  if (SameState(state, present.state)) {
    // An unchanged record still ends a run of typing, unless it came from an edit box itself.
    if (typingBox == 0) typingOpen_ = false;
    return;
  }
  // The cut only shrinks the list, so the reference present stays valid for the test below.
  steps_.resize(current_ + 1);
  const bool continues = typingBox != 0 && typingOpen_ && present.typingBox == typingBox &&
                         present.after.animation == after.animation &&
                         present.after.step == after.step;
  if (continues && current_ > 0) {
    // Only the state is replaced; before and after remain those of the run's first keystroke.
    steps_[current_].state = std::move(state);
  } else {
    steps_.push_back({std::move(state), before, after, typingBox});
    ++current_;
  }
  typingOpen_ = typingBox != 0;
  ++version_;
}

const PilotSnapshot* EditHistory::Undo(ViewPlace* place) {
  typingOpen_ = false;
  if (!CanUndo()) return nullptr;
  *place = steps_[current_].before;
  // The place belongs to the step being left, the state to the one before it: from step 2, undo
  // gives step 2's before and step 1's state.
  --current_;
  ++version_;
  return &steps_[current_].state;
}

const PilotSnapshot* EditHistory::Redo(ViewPlace* place) {
  typingOpen_ = false;
  if (!CanRedo()) return nullptr;
  ++current_;
  ++version_;
  *place = steps_[current_].after;
  return &steps_[current_].state;
}

bool EditHistory::HoldsSaved(const PilotEditor& editor) const {
  return saved_ && SameState(TakeSnapshot(editor, &steps_[current_].state), *saved_);
}

bool EditHistory::PresentIsSaved() const { return saved_ && SameState(Present(), *saved_); }
