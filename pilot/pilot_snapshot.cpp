/*
 * Copies the editor's pilot into a PilotSnapshot, reusing parts of the previous one. Each
 * animation, the picture slots and the sound slots are compared by content, and an equal part is
 * shared by pointer. The name and messages are copied every time.
 */
#include "pilot/pilot_snapshot.h"

#include <algorithm>

#include "pilot/pilot_editor.h"

namespace {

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

}  // namespace

bool SameSteps(const StepSequence& a, const StepSequence& b) {
  // The size test comes first because this form of std::equal reads b for as many steps as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

PilotSnapshot TakeSnapshot(const PilotEditor& editor, const PilotSnapshot* previous) {
  PilotSnapshot s;
  s.name = editor.pilot.name;
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    s.messages[a] = editor.pilot.messages[a];
    const StepSequence& steps = editor.pilot.animations[a];
    s.animations[a] = previous && SameSteps(*previous->animations[a], steps)
                          ? previous->animations[a]
                          : std::make_shared<const StepSequence>(steps);
  }
  // Slots are shared as a whole list: one changed picture makes a new vector for all of them. The
  // pointers in previous are dereferenced, so they must be set, as TakeSnapshot leaves them.
  s.pictures =
      previous && SameSlots(editor.pictures.get(), editor.pictureCount, *previous->pictures)
          ? previous->pictures
          : SlotsOf(editor.pictures.get(), editor.pictureCount);
  s.sounds = previous && SameSlots(editor.sounds.get(), editor.soundCount, *previous->sounds)
                 ? previous->sounds
                 : SlotsOf(editor.sounds.get(), editor.soundCount);
  return s;
}
