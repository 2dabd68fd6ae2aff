// The open pilot's files changed on disk by another program: one question per change, and
// the pilot read again as one step of the history.
#include "editor/disk_watch.h"
#include "editor/edit_history.h"
#include "files/path.h"
#include "files/path_lookup.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "pilot/pilot_snapshot.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

constexpr size_t kNamesShown = 10;

}  // namespace

void PilotEditor::WatchPilotFolder(const std::string& script) {
  if (!diskWatch) diskWatch = std::make_shared<DiskWatch>();
  const std::string folder = FolderFromPath(script);
  // The files an open of the folder reads, found as the open finds them.
  PathLookup lookup;
  std::vector<std::string> files{lookup.Find(JoinPath(folder, "pilot.txt"))};
  for (int n = 0; n < PilotData::kAnimationCount; ++n)
    files.push_back(lookup.Find(JoinPath(folder, std::to_string(n) + ".txt")));
  for (int i = 0; i < pictureCount; ++i)
    if (pictures[i].HoldsFile())
      files.push_back(lookup.Find(JoinPath(folder, "pic\\" + pictures[i].fileName)));
  for (int i = 0; i < soundCount; ++i)
    if (sounds[i].HoldsFile())
      files.push_back(lookup.Find(JoinPath(folder, "ogg\\" + sounds[i].fileName)));
  diskWatch->Watch(lookup.Find(script), files);
}

void PilotEditor::EveryFrame() {
  TellRecoveryFailure();
  if (diskWatch && diskWatch->Due()) NoticeDiskChanges();
}

void PilotEditor::NoticeDiskChanges() {
  if (!diskWatch || !dialog) return;
  const std::vector<std::string> changed = diskWatch->Changes();
  if (changed.empty()) return;
  std::string text = texts::T().changedOnDisk;
  for (size_t i = 0; i < changed.size() && i < kNamesShown; ++i) text += "\n" + changed[i];
  if (changed.size() > kNamesShown) text += "\n...";
  if (ShowMessage(&dialog->Self(), text, texts::T().confirm, MbButtons::YesNo, MbIcon::Question) ==
      MbResult::Yes)
    ReadPilotAgain();
}

void PilotEditor::ReadPilotAgain() {
  const std::string script = diskWatch ? diskWatch->Script() : std::string();
  if (script.empty()) return;
  const ViewPlace place = CurrentPlace();
  const PilotSnapshot before = TakeSnapshot(*this, history ? &history->Present() : nullptr);
  OpenResult opened;
  AsOneEdit(0, [&] {
    opened = ReadPilotIntoViews(script);
    // A pilot that cannot be read again (its script gone or unreadable) is no state of the
    // folder: the pilot, its saved mark and its recovery copy stay as they were.
    if (!opened.scriptRead) RestoreState(before, place);
  });
  if (!opened.scriptRead) {
    std::string text = texts::T().notReadAgain + "\n" + script;
    if (!opened.scriptFailure.empty()) text += "\n" + opened.scriptFailure;
    ShowMessage(&dialog->Self(), text, texts::T().error, MbButtons::Ok, MbIcon::None);
    return;
  }
  // The pilot now holds what its folder holds.
  WatchPilotFolder(script);
  if (history) history->MarkSaved();
  KeepRecoveryCopy();
}
