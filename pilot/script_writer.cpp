/*
 * Builds the script as one string from a snapshot: picture lines, sound lines with their group
 * comments, then a block of steps per animation. The editor overload takes a snapshot first and
 * goes the same way, leaving unread slots out. Lines are joined with plain line feeds, which
 * ToTextMode turns into CR LF at the end.
 */
#include "pilot/script_writer.h"

#include "pilot/pilot_editor.h"
#include "pilot/pilot_snapshot.h"
#include "pilot/text_file.h"
#include "resources/texts.h"

namespace {

// Sound slots 10 to 44 form seven groups of five, each opened by a comment line.
constexpr int kFirstGroupSlot = 10;
constexpr int kGroupSize = 5;
constexpr int kGroupCount = 7;

}  // namespace

std::string ComposePilotScript(const PilotEditor& editor) {
  return ComposePilotScript(TakeSnapshot(editor));
}

std::string ComposePilotScript(const PilotSnapshot& pilot, UnreadSlots unread) {
  // An empty file that was read has a non-null block, so its slot is named too.
  auto named = [unread](const SlotContent& entry) {
    return entry.fileData || (unread == UnreadSlots::Named && !entry.fileName.empty());
  };
  std::string s;
  const int pictureCount = static_cast<int>(pilot.pictures->size());
  for (int i = 0; i < pictureCount; ++i) {
    const SlotContent& entry = (*pilot.pictures)[static_cast<size_t>(i)];
    if (named(entry)) s += "LoadPic(" + std::to_string(i) + ",\tpic/" + entry.fileName + ");\n";
  }
  s += "\n\n";
  const int soundCount = static_cast<int>(pilot.sounds->size());
  for (int i = 0; i < soundCount; ++i) {
    const int inGroups = i - kFirstGroupSlot;
    // The comment line depends on the slot number alone, so it appears even when the slot gets no
    // line. Slot 15 gives 5 and soundGroups[1]; slot 45 gives 35, past the last group.
    if (inGroups >= 0 && inGroups < kGroupSize * kGroupCount && inGroups % kGroupSize == 0) {
      s += "'" + texts::T().soundGroups[inGroups / kGroupSize] + "\n";
    }
    const SlotContent& entry = (*pilot.sounds)[static_cast<size_t>(i)];
    if (named(entry)) s += "LoadOgg(" + std::to_string(i) + ",\togg/" + entry.fileName + ");\n";
  }
  s += "\n\n";
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    s += "Animation(" + std::to_string(a) + ")\n";
    for (const AnimationStep& step : *pilot.animations[a]) {
      s += "#" + std::to_string(step.wait) + "; ChangePic(" + std::to_string(step.pic) + ");";
      if (step.sound != -1) s += "PlayOgg(" + std::to_string(step.sound) + ");";
      s += "\n";
    }
    s += "\n\n";
  }
  return ToTextMode(s);
}
