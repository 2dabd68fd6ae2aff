// The recovery copy as the editor keeps it: handed to the writer after every change of the
// history while the pilot differs from what was saved, dropped when it does not, written at
// once when the system ends the editor, and offered back at the next start.
#include <ctime>
#include <optional>

#include "editor/disk_watch.h"
#include "editor/edit_history.h"
#include "editor/recovery_writer.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "pilot/recovery_store.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

// Local time as the copy's question shows it: "2026/12/17 10:15".
std::string LocalTime(int64_t seconds) {
  if (seconds == 0) return texts::T().recoverUnknownTime;
  const std::time_t time = static_cast<std::time_t>(seconds);
  char text[32] = "";
  if (const std::tm* local = std::localtime(&time))
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", local);
  return text;
}

std::string FolderShown(const RecoveryInfo& info) {
  if (!info.originKnown) return texts::T().recoverUnknownFolder;
  return info.origin.empty() ? texts::T().recoverNoFolder : info.origin;
}

}  // namespace

void PilotEditor::KeepRecoveryCopy() {
  if (!recovery || !history) return;
  if (history->PresentIsSaved()) {
    recovery->Drop();
  } else {
    recovery->Keep(history->Version(), history->Present(), pilotFolder);
  }
}

void PilotEditor::DiscardRecoveryCopy() {
  if (!recovery) return;
  recovery->Close();
  recovery.reset();
}

void PilotEditor::BeforeEndingUnasked() {
  if (!recovery) return;
  // A typing not yet recorded is part of what is kept.
  if (dialog && !dialog->IsDestroyed()) RecordEdit(CurrentPlace(), 0);
  KeepRecoveryCopy();
  recovery->Flush();
}

void PilotEditor::StartRecovery() {
  if (recovery || !dialog) return;
  auto root = RecoveryStore::Root();
  if (!root) return;
  RecoveryStore::Start start = RecoveryStore::Open(*root);
  if (!start.own) return;
  std::unique_ptr<RecoveryFolder> own = std::move(start.own);
  std::optional<RecoveryInfo> restored;
  for (std::unique_ptr<RecoveryFolder>& left : start.left) {
    auto info = left->Info();
    if (!info) continue;
    const std::string text =
        texts::T().recoverQuestion + "\n" + FolderShown(*info) + "\n" + LocalTime(info->writtenAt);
    const MbResult answer =
        ShowMessage(&dialog->Self(), text, texts::T().confirm, MbButtons::YesNo, MbIcon::Question);
    // Only the user's no gives a copy up; a box that went unanswered (the system ends the
    // editor) leaves this one and the rest for a later start.
    if (answer == MbResult::Cancel) break;
    if (answer == MbResult::Yes) {
      RestoreCopy(*left, *info);
      // The copy's folder is this editor's from now on: its pilot is the one being edited.
      own->RemoveFolder();
      own = std::move(left);
      restored = info;
      break;
    }
    left->RemoveFolder();
  }
  // Copies not asked about stay for a later start.
  recovery = std::make_shared<RecoveryWriter>(std::move(own));
  if (restored && history) {
    // Brought back, not edited: the copy keeps the time of the pilot's last edit.
    recovery->Keep(history->Version(), history->Present(), pilotFolder, restored->writtenAt);
  } else {
    KeepRecoveryCopy();
  }
}

void PilotEditor::TellRecoveryFailure() {
  if (!recovery || !dialog || dialog->IsDestroyed()) return;
  if (auto failure = recovery->TakeFailure()) {
    // The copy's own folder, so that the file named is not taken for one of the pilot's.
    ShowMessage(&dialog->Self(),
                texts::T().recoveryWriteFailed + "\n" + recovery->FolderPath() + "\n" + *failure,
                texts::T().error, MbButtons::Ok, MbIcon::Warning);
  }
}

void PilotEditor::RestoreCopy(const RecoveryFolder& copy, const RecoveryInfo& info) {
  OpenResult opened = ReadPilotIntoViews(copy.ScriptPath());
  pilotFolder = info.origin;
  if (diskWatch) diskWatch->Clear();
  StartHistory();
  // Nothing of it is saved anywhere: ending or opening another pilot asks first.
  history->ForgetSaved();
  AfterHistoryChange();
  if (!opened.scriptRead) {
    ShowMessage(&dialog->Self(), texts::T().scriptUnreadable + "\n" + copy.ScriptPath(),
                texts::T().error, MbButtons::Ok, MbIcon::None);
  }
}
