// The pilot as one value that never changes: what a save writes and what a step of the
// editor's history holds. It shares the slots' file bytes with the slots, and with an earlier
// snapshot every part that did not change since, so taking one copies little, and any thread
// may read it while the editor goes on.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pilot/pilot_data.h"
#include "pilot/slot_entry.h"

class PilotEditor;

struct PilotSnapshot {
  std::string name;
  std::array<std::string, PilotData::kAnimationCount> messages;
  std::array<std::shared_ptr<const StepSequence>, PilotData::kAnimationCount> animations;
  std::shared_ptr<const std::vector<SlotContent>> pictures;
  std::shared_ptr<const std::vector<SlotContent>> sounds;
};

// The editor's pilot, sharing with previous whatever is unchanged since; null previous: a
// snapshot of its own.
PilotSnapshot TakeSnapshot(const PilotEditor& editor, const PilotSnapshot* previous = nullptr);

bool SameSteps(const StepSequence& a, const StepSequence& b);
