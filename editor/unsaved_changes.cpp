// Knowing when the pilot differs from what was last opened or saved: the history's saved state
// is compared with the pilot. Its shared parts compare without a look at their contents, and a
// slot's file counts as changed when its bytes are other bytes than the saved ones.
#include "editor/edit_history.h"
#include "pilot/pilot_editor.h"
#include "platform/modal.h"
#include "resources/texts.h"

bool PilotEditor::HasUnsavedChanges() const { return history && !history->HoldsSaved(*this); }

void PilotEditor::MarkUnchanged() {
  if (!history) return;
  RecordEdit(CurrentPlace(), 0);
  history->MarkSaved();
  KeepRecoveryCopy();
}

bool PilotEditor::MayDiscardChanges(const std::string& question) {
  if (!HasUnsavedChanges()) return true;
  return ShowMessage(&dialog->Self(), question, texts::T().confirm, MbButtons::YesNo,
                     MbIcon::Question) == MbResult::Yes;
}
