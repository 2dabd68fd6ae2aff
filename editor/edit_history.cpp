#include "editor/edit_history.h"

#include <algorithm>

#include "pilot/pilot_editor.h"

namespace {

bool SameSteps(const StepSequence& a, const StepSequence& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

template <typename Entry>
bool SameSlots(const Entry* entries, int count, const std::vector<SlotContent>& contents) {
  if (static_cast<size_t>(count) != contents.size()) return false;
  for (int i = 0; i < count; ++i)
    if (!(entries[i].Content() == contents[static_cast<size_t>(i)])) return false;
  return true;
}

template <typename Entry>
std::shared_ptr<const std::vector<SlotContent>> SlotsOf(const Entry* entries, int count) {
  auto contents = std::make_shared<std::vector<SlotContent>>();
  contents->reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) contents->push_back(entries[i].Content());
  return contents;
}

// The editor's pilot, sharing with previous whatever is unchanged since; null previous: a
// snapshot of its own.
PilotSnapshot Take(const PilotEditor& editor, const PilotSnapshot* previous) {
  PilotSnapshot s;
  s.name = editor.pilot.name;
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    s.messages[a] = editor.pilot.messages[a];
    const StepSequence& steps = editor.pilot.animations[a];
    s.animations[a] = previous && SameSteps(*previous->animations[a], steps)
                          ? previous->animations[a]
                          : std::make_shared<const StepSequence>(steps);
  }
  s.pictures =
      previous && SameSlots(editor.pictures.get(), editor.pictureCount, *previous->pictures)
          ? previous->pictures
          : SlotsOf(editor.pictures.get(), editor.pictureCount);
  s.sounds = previous && SameSlots(editor.sounds.get(), editor.soundCount, *previous->sounds)
                 ? previous->sounds
                 : SlotsOf(editor.sounds.get(), editor.soundCount);
  return s;
}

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
  steps_.push_back({Take(editor, nullptr), {}, {}, 0});
  current_ = 0;
  typingOpen_ = false;
  saved_ = steps_.front().state;
}

void EditHistory::Record(const PilotEditor& editor, const ViewPlace& before, const ViewPlace& after,
                         int typingBox) {
  const Step& present = steps_[current_];
  PilotSnapshot state = Take(editor, &present.state);
  if (SameState(state, present.state)) {
    if (typingBox == 0) typingOpen_ = false;
    return;
  }
  steps_.resize(current_ + 1);
  const bool continues = typingBox != 0 && typingOpen_ && present.typingBox == typingBox &&
                         present.after.animation == after.animation &&
                         present.after.step == after.step;
  if (continues && current_ > 0) {
    steps_[current_].state = std::move(state);
  } else {
    steps_.push_back({std::move(state), before, after, typingBox});
    ++current_;
  }
  typingOpen_ = typingBox != 0;
}

const PilotSnapshot* EditHistory::Undo(ViewPlace* place) {
  typingOpen_ = false;
  if (!CanUndo()) return nullptr;
  *place = steps_[current_].before;
  --current_;
  return &steps_[current_].state;
}

const PilotSnapshot* EditHistory::Redo(ViewPlace* place) {
  typingOpen_ = false;
  if (!CanRedo()) return nullptr;
  ++current_;
  *place = steps_[current_].after;
  return &steps_[current_].state;
}

bool EditHistory::HoldsSaved(const PilotEditor& editor) const {
  return SameState(Take(editor, &steps_[current_].state), saved_);
}
