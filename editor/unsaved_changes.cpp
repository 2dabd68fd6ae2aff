// Knowing when the pilot differs from what was last opened or saved: what a save would write
// (name, messages, steps, the slots' names and bytes) is compared with its state at that
// moment. The folders the slots' files came from do not count: a save never writes them.
#include <functional>
#include <string_view>

#include "pilot/pilot_editor.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

void Put(std::string& state, std::string_view field) {
  state += std::to_string(field.size());
  state += ':';
  state += field;
}

template <typename Entry>
void PutSlots(std::string& state, const Entry* entries, int count) {
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    Put(state, entry.fileName);
    // The bytes as a hash: a copy of every file would double what the editor holds.
    std::string_view bytes(reinterpret_cast<const char*>(entry.fileData.get()),
                           entry.fileData ? entry.fileSize : 0);
    Put(state, entry.fileData ? std::to_string(std::hash<std::string_view>{}(bytes)) : "-");
    Put(state, std::to_string(entry.fileSize));
  }
}

std::string StateOf(const PilotEditor& editor) {
  std::string state;
  const PilotData& pilot = editor.pilot;
  Put(state, pilot.name);
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    Put(state, pilot.messages[a]);
    const StepSequence& steps = pilot.animations[a];
    std::string bytes;
    for (size_t s = 0; s < steps.size(); ++s)
      bytes += std::to_string(steps[s].wait) + ',' + std::to_string(steps[s].pic) + ',' +
               std::to_string(steps[s].sound) + ';';
    Put(state, bytes);
  }
  PutSlots(state, editor.pictures.get(), editor.pictureCount);
  PutSlots(state, editor.sounds.get(), editor.soundCount);
  return state;
}

}  // namespace

bool PilotEditor::HasUnsavedChanges() const { return StateOf(*this) != unchangedState; }

void PilotEditor::MarkUnchanged() { unchangedState = StateOf(*this); }

void PilotEditor::BeforeEndingUnasked() {}

bool PilotEditor::MayDiscardChanges(const std::string& question) {
  if (!HasUnsavedChanges()) return true;
  return ShowMessage(&dialog->Self(), question, texts::T().confirm, MbButtons::YesNo,
                     MbIcon::Question) == MbResult::Yes;
}
