// What pilot-tool check finds in a pilot: every problem a pilot maker should fix before the
// pilot goes to the game, each with its place in the script where it has one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pilot/pilot_editor.h"
#include "pilot/script_reader.h"
#include "tools/check_kinds.h"

struct CheckProblem {
  CheckKind kind;
  int line = 0, column = 0;  // 0: no place in the script
  int slot = -1;             // the slot concerned, -1 for none
  std::string file;          // code page 932: the path as the script writes it, or a file name
  std::string text;          // UTF-8
};

// Follows the open of a pilot (OpenPilot with this as the observer) and collects the
// problems; Finish adds those that only the whole pilot shows. The open is meant to run
// without a sound device and with SlotDecode::Facts for slots without devices: clips are decoded
// for their facts alone, so the check holds no samples; what a voice would make of each clip is
// judged from its facts, within the pilot's sound budget (SoundBudget::Pilot()). Pictures are
// decoded for their facts alone too, through one row, and their textures added up against the
// pilot's picture budget (PictureBudget::Pilot()).
class PilotCheck : public ScriptObserver {
 public:
  void StatementRead(const ScriptStatement& statement) override;
  // After the open, with the script's folder current.
  void Finish();

  // Sorted by place; problems without a place last.
  std::vector<CheckProblem> problems;

 private:
  void Add(CheckProblem problem, const ScriptReader::Place& place);
  void CheckFileStatement(const ScriptStatement& statement);
  // What the reader itself found wrong in the statement.
  void AddReaderProblems(const ScriptStatement& statement);

  // In a section the reader skips, after an Animation number out of range.
  bool skipping_ = false;
  // What the clips loaded so far would hold of the sound budget in the editor (each clip
  // loaded counts, as a voice keeps every clip loaded into it until its slot is emptied).
  uint64_t soundHeld_ = 0;
  // The same for the pictures' textures, and what each slot's picture holds of it (a slot
  // filled again gives its earlier share back).
  uint64_t pictureHeld_ = 0;
  uint64_t pictureShares_[PilotEditor::kSlotCount] = {};
  std::string folder_;  // native: the script's folder, known from the first statement on
  // The place of the statement that last filled each slot, started each animation, and set
  // each step's picture and sound.
  struct StepPlaces {
    ScriptReader::Place picture, sound;
  };
  ScriptReader::Place picturePlaces_[PilotEditor::kSlotCount],
      soundPlaces_[PilotEditor::kSlotCount];
  ScriptReader::Place animationPlaces_[PilotData::kAnimationCount];
  // The path the script wrote for each slot, as the last LoadPic or LoadOgg of it wrote it.
  std::string picturePaths_[PilotEditor::kSlotCount], soundPaths_[PilotEditor::kSlotCount];
  // Whether the last path of each slot was reported as a Windows device name, which the save's
  // refusal of the same name need not repeat.
  bool pictureDeviceNamed_[PilotEditor::kSlotCount] = {},
       soundDeviceNamed_[PilotEditor::kSlotCount] = {};
  std::vector<StepPlaces> stepPlaces_[PilotData::kAnimationCount];
};
