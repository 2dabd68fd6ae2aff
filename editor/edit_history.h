// The editor's undo and redo: a list of snapshots of the pilot. A snapshot shares with the
// one before it every part the edit left alone (steps of an animation, the slot tables), and
// the slots' file bytes always, so a step of history costs little more than what it changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pilot/pilot_snapshot.h"

class PilotEditor;

// The lines selected in the window's four lists; -1 for none.
struct ViewPlace {
  int animation = -1;
  int step = -1;
  int picture = -1;
  int sound = -1;
};

class EditHistory {
 public:
  // Starts over with the editor's pilot as the only state, which is also the saved one.
  void Reset(const PilotEditor& editor);
  // Makes the editor's pilot the next step when it differs from the present state; the steps
  // that could have been redone are dropped. typingBox: the edit box whose typing made the
  // change (0: no typing), so that the keystrokes of one edit make one step: typing in the
  // same box at the same place replaces the step the typing began. Any other record ends it.
  void Record(const PilotEditor& editor, const ViewPlace& before, const ViewPlace& after,
              int typingBox);
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < steps_.size(); }
  // The state to restore and the place of the undone or redone edit (the selection before or
  // after it); null when there is nothing to undo or redo.
  const PilotSnapshot* Undo(ViewPlace* place);
  const PilotSnapshot* Redo(ViewPlace* place);
  // The present state is what was saved.
  void MarkSaved() { saved_ = steps_[current_].state; }
  // No state of the history is saved anywhere (a pilot brought back from a recovery copy).
  void ForgetSaved() { saved_.reset(); }
  // Whether the editor's pilot holds what the saved state holds.
  bool HoldsSaved(const PilotEditor& editor) const;
  // The state the editor shows, and whether it is the saved one, without a look at the editor.
  const PilotSnapshot& Present() const { return steps_[current_].state; }
  bool PresentIsSaved() const;
  // Changes whenever the present state does; never 0.
  uint64_t Version() const { return version_; }
  size_t StepCount() const { return steps_.size(); }

 private:
  struct Step {
    PilotSnapshot state;
    ViewPlace before;  // where the edit that led to this state was made
    ViewPlace after;
    int typingBox = 0;
  };
  std::vector<Step> steps_;
  size_t current_ = 0;
  bool typingOpen_ = false;  // the present step may still take more keystrokes
  std::optional<PilotSnapshot> saved_;
  uint64_t version_ = 1;
};
