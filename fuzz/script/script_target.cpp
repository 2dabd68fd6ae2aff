// Opening a pilot from a fuzzed script, name and messages. Whatever the open keeps must come
// back whole from a save: saving it and opening the saved folder gives the same pilot.
#include <cstring>
#include <filesystem>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/pilot_input.h"
#include "fuzz/scratch_folder.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "pilot/text_file.h"
#include "platform/headless_modal_host.h"

namespace {

struct SlotState {
  std::string fileName;
  std::vector<uint8_t> bytes;
  bool operator==(const SlotState&) const = default;
};

struct PilotState {
  std::string name;
  std::vector<std::string> messages;
  std::vector<std::vector<AnimationStep>> animations;
  std::vector<SlotState> pictures, sounds;  // the slots that hold a file, empty ones empty
  bool operator==(const PilotState&) const = default;
};

template <typename Entry>
std::vector<SlotState> SlotsOf(const Entry* entries, int count) {
  std::vector<SlotState> slots(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (!entry.HoldsFile()) continue;
    slots[size_t(i)].fileName = entry.fileName;
    slots[size_t(i)].bytes.assign(entry.fileData.get(), entry.fileData.get() + entry.fileSize);
  }
  return slots;
}

PilotState Held() {
  const PilotEditor& editor = PilotEditor::Instance();
  PilotState state;
  state.name = editor.pilot.name;
  for (const std::string& message : editor.pilot.messages) state.messages.push_back(message);
  for (const StepSequence& steps : editor.pilot.animations)
    state.animations.emplace_back(steps.begin(), steps.end());
  state.pictures = SlotsOf(editor.pictures.get(), editor.pictureCount);
  state.sounds = SlotsOf(editor.sounds.get(), editor.soundCount);
  return state;
}

// The first part in which two pilots differ, for the report.
std::string FirstDifference(const PilotState& a, const PilotState& b) {
  if (a.name != b.name) return "name";
  for (size_t i = 0; i < a.messages.size(); ++i)
    if (a.messages[i] != b.messages[i]) return "message " + std::to_string(i);
  for (size_t i = 0; i < a.animations.size(); ++i)
    if (a.animations[i] != b.animations[i]) return "animation " + std::to_string(i);
  for (size_t i = 0; i < a.pictures.size(); ++i)
    if (a.pictures[i] != b.pictures[i]) return "picture slot " + std::to_string(i);
  for (size_t i = 0; i < a.sounds.size(); ++i)
    if (a.sounds[i] != b.sounds[i]) return "sound slot " + std::to_string(i);
  return "nothing";
}

}  // namespace

int FuzzScript(const uint8_t* data, size_t size) {
  KeepCurrentFolder keep;
  HeadlessModalHost host;
  ScopedModalHost guard(&host);
  PilotEditor& editor = PilotEditor::Instance();
  editor.CreatePictureSlots(PilotEditor::kSlotCount);
  editor.CreateSoundSlots(PilotEditor::kSlotCount);

  const std::string script = WritePilotInput(data, size);
  // No devices: slots keep their bytes and what decoding tells, as pilot-tool's open does.
  auto open = [](const std::string& path) {
    return OpenPilot(path, nullptr, DecodePool::Shared(), SlotDecode::Facts).scriptRead;
  };
  FUZZ_EXPECT(open(script), "a script that exists opens");
  PilotState opened = Held();
  // The save writes messages with CR LF line ends, as text files on Windows have them; the
  // open kept each as its file can hold it, so it comes back as written.
  for (std::string& message : opened.messages) message = TextFileBytes(message);

  const std::string parent = FreshScratchFolder("saved");
  const SaveResult saved = SavePilot(parent);
  if (saved.refusal == SaveResult::Refusal::None) {
    FUZZ_EXPECT(saved.Succeeded(), "a save that is not refused writes every file");
    FUZZ_EXPECT(open(parent + "/" + editor.pilot.name + "/pilot.spt"), "the saved script opens");
    const PilotState reopened = Held();
    if (reopened != opened)
      std::fprintf(stderr, "differs: %s\n", FirstDifference(opened, reopened).c_str());
    FUZZ_EXPECT(reopened == opened, "the saved pilot opens as the pilot that was saved");
  }
  editor.ClearPilot();
  return 0;
}
