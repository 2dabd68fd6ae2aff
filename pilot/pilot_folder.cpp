#include "pilot/pilot_folder.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "files/current_folder.h"
#include "files/file_name.h"
#include "files/file_set.h"
#include "files/folder_ops.h"
#include "files/path.h"
#include "files/path_lookup.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_snapshot.h"
#include "pilot/save_refusals.h"
#include "pilot/script_reader.h"
#include "pilot/script_writer.h"
#include "pilot/slot_loader.h"
#include "pilot/text_file.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

std::string MessageFileName(int n) { return std::to_string(n) + ".txt"; }

// Adds each held file once (under the first slot's name) to files.
void AddSlotFiles(const std::vector<SlotContent>& entries, int folder, const std::string& subfolder,
                  FileSet& files) {
  // Slots sharing a name hold equal bytes (checked before), so one copy serves them all.
  std::set<std::string> added;
  for (const SlotContent& entry : entries) {
    if (!entry.fileData || !added.insert(FoldAsciiCase(entry.fileName)).second) continue;
    files.Write(folder, entry.fileName, JoinPath(subfolder, entry.fileName), entry.fileData.get(),
                entry.fileSize, entry.fileMode);
  }
}

// The first refusal that comes before anything is written.
std::optional<SaveResult> RefusalOf(const PilotSnapshot& pilot) {
  std::vector<SaveRefusal> refusals = RefusalsOf(pilot);
  if (refusals.empty()) return std::nullopt;
  const SaveRefusal& first = refusals.front();
  SaveResult result;
  result.refusedName = first.name;
  switch (first.kind) {
    case SaveRefusal::Kind::PilotNameMissing:
      result.refusal = SaveResult::Refusal::PilotNameMissing;
      break;
    case SaveRefusal::Kind::BadPilotName:
      result.refusal = SaveResult::Refusal::BadPilotName;
      break;
    case SaveRefusal::Kind::BadFileName:
      result.refusal = SaveResult::Refusal::BadFileName;
      break;
    case SaveRefusal::Kind::SameNameDiffers:
      result.refusal = SaveResult::Refusal::SameNameDiffers;
      break;
    case SaveRefusal::Kind::SlotFileUnread:
      result.refusal = SaveResult::Refusal::SlotFileUnread;
      for (const SaveRefusal& refusal : refusals) {
        if (refusal.kind != SaveRefusal::Kind::SlotFileUnread) continue;
        char number[8];
        std::snprintf(number, sizeof number, "%02d", refusal.slot);
        result.refusedSlots.push_back(
            (refusal.picture ? texts::T().pictureData : texts::T().soundData) + " [" + number +
            "] " + refusal.name);
      }
      break;
  }
  return result;
}

// The name under which folder holds the entry name as Windows finds it: name when an entry
// has exactly that name, else the first entry in byte order equal to it ignoring letter case
// (a pilot made on Windows holds "PIC" where the script says "pic"), else name. Writing there
// leaves no case-only twin of a folder, as the open reads either.
std::string StoredName(FolderOps& ops, const FolderHandle& folder, const std::string& name) {
  const std::string folded = FoldAsciiCase(name);
  std::string found;
  for (const std::string& entry : ops.ListFolder(folder)) {
    if (entry == name) return name;
    if (FoldAsciiCase(entry) == folded && (found.empty() || entry < found)) found = entry;
  }
  return found.empty() ? name : found;
}

}  // namespace

SaveResult SavePilot(const std::string& parentFolder, const SaveWait& wait) {
  return SavePilot(parentFolder, FolderOps::Native(), wait);
}

SaveResult SavePilot(const std::string& parentFolder, FolderOps& ops, const SaveWait& wait) {
  const PilotSnapshot pilot = TakeSnapshot(PilotEditor::Instance());
  if (auto refused = RefusalOf(pilot)) return *refused;

  SaveResult result;
  std::string reason;
  FolderHandle parent;
  if (!ops.OpenFolder(parentFolder, parent, &reason)) {
    result.unwritten.push_back(pilot.name);
    result.reasons.push_back(reason);
    return result;
  }
  FolderLock lock;
  switch (lock.Acquire(parent, wait.limit, wait.whileWaiting, &reason)) {
    case FolderLock::Result::Held:
      break;
    case FolderLock::Result::Busy:
      result.refusal = SaveResult::Refusal::Busy;
      result.refusedName = parentFolder;
      return result;
    case FolderLock::Result::Failed:
      result.unwritten.push_back(pilot.name);
      result.reasons.push_back(reason);
      return result;
  }
  FolderHandle pilotFolder, oggFolder;
  bool madePilot = false;
  const std::string folderName = StoredName(ops, parent, pilot.name);
  if (!ops.OpenSubfolder(parent, folderName, true, pilotFolder, &madePilot, &reason)) {
    result.unwritten.push_back(folderName);
    result.reasons.push_back(reason);
    return result;
  }
  result = WritePilotFolder(pilot, ops, pilotFolder, {}, &oggFolder);
  // A folder this save made is removed again (when still empty) if it fails; Windows removes
  // no folder that is open.
  if (!result.unwritten.empty()) {
    pilotFolder.Close();
    if (madePilot) ops.RemoveFolderIfEmpty(parent, folderName);
    return result;
  }
  result.folderName = folderName;
  // A new pilot folder is itself a new name in the parent folder.
  if (madePilot && !ops.SyncFolder(parent, &reason)) {
    result.unwritten.push_back(folderName);
    result.reasons.push_back(reason);
    return result;
  }
  EnterFolder(oggFolder);
  return result;
}

SaveResult WritePilotFolder(const PilotSnapshot& pilot, FolderOps& ops,
                            const FolderHandle& pilotFolder, const std::vector<ExtraFile>& extra,
                            FolderHandle* oggOut) {
  SaveResult result;
  auto fail = [&](const std::string& name, const std::string& why) {
    result.unwritten.push_back(name);
    result.reasons.push_back(why);
  };
  std::string reason;
  // Folders this write made, removed again (when still empty) if it fails.
  std::vector<std::string> made;
  auto undoMade = [&] {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      ops.RemoveFolderIfEmpty(pilotFolder, *it);
  };
  // A save killed among its renames is finished before anything else happens here.
  if (!FileSet::CompleteJournal(ops, pilotFolder, &reason)) {
    fail(FileSet::kJournalName, reason);
    return result;
  }
  FileSet::RemoveLeftovers(ops, pilotFolder);
  auto openSubfolder = [&](FolderHandle& folder, std::string& name) {
    name = StoredName(ops, pilotFolder, name);
    bool madeNow = false;
    if (!ops.OpenSubfolder(pilotFolder, name, true, folder, &madeNow, &reason)) {
      fail(name, reason);
      return false;
    }
    if (madeNow) made.push_back(name);
    FileSet::RemoveLeftovers(ops, folder);
    return true;
  };
  FolderHandle picFolder, oggFolder;
  std::string picName = "pic", oggName = "ogg";
  const bool picReady = openSubfolder(picFolder, picName);
  const bool oggReady = openSubfolder(oggFolder, oggName);

  FileSet files(ops, pilotFolder);
  if (picReady) AddSlotFiles(*pilot.pictures, files.AddFolder(picFolder, picName), picName, files);
  if (oggReady) AddSlotFiles(*pilot.sounds, files.AddFolder(oggFolder, oggName), oggName, files);
  files.Write(FileSet::kRoot, "pilot.txt", "pilot.txt", TextFileBytes(pilot.name));
  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    if (!pilot.messages[n].empty()) {
      files.Write(FileSet::kRoot, MessageFileName(n), MessageFileName(n),
                  TextFileBytes(pilot.messages[n]));
    }
  }
  for (const ExtraFile& file : extra) files.Write(FileSet::kRoot, file.name, file.name, file.bytes);
  // The script goes last among the files: until it is in place, the earlier one names only
  // earlier files.
  files.Write(FileSet::kRoot, "pilot.spt", "pilot.spt", ComposePilotScript(pilot));
  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    // An emptied message must not come back from an earlier save's file.
    if (pilot.messages[n].empty())
      files.Remove(FileSet::kRoot, MessageFileName(n), MessageFileName(n));
  }

  std::vector<FileSet::Failure> failures =
      result.unwritten.empty() ? files.Commit() : files.Check();
  for (const FileSet::Failure& failure : failures) fail(failure.name, failure.reason);
  // Folders are only removed when nothing was renamed into them (they are still empty).
  if (!result.unwritten.empty()) {
    // Windows removes no folder that is open.
    picFolder.Close();
    oggFolder.Close();
    undoMade();
  }
  if (oggOut) *oggOut = std::move(oggFolder);
  return result;
}

std::optional<SaveMessage> SaveResultMessage(const SaveResult& result) {
  const texts::Texts& t = texts::T();
  switch (result.refusal) {
    case SaveResult::Refusal::PilotNameMissing:
      return SaveMessage{t.enterPilotName, t.error};
    case SaveResult::Refusal::BadPilotName:
      return SaveMessage{t.badPilotName, t.error};
    case SaveResult::Refusal::BadFileName:
      return SaveMessage{UnusableNameText(result.refusedName) + "\n" + result.refusedName, t.error};
    case SaveResult::Refusal::SameNameDiffers:
      return SaveMessage{t.sameNameDiffers + "\n" + result.refusedName, t.error};
    case SaveResult::Refusal::Busy:
      return SaveMessage{t.saveBusy + "\n" + result.refusedName, t.error};
    case SaveResult::Refusal::SlotFileUnread: {
      std::string text = t.slotFileUnread;
      for (const std::string& slot : result.refusedSlots) text += "\n" + slot;
      return SaveMessage{text, t.error};
    }
    case SaveResult::Refusal::None:
      break;
  }
  if (result.unwritten.empty()) return std::nullopt;
  std::string text = t.saveFailed;
  for (const std::string& name : result.unwritten) text += "\n" + name;
  return SaveMessage{text, t.error};
}

void ReportSaveResult(const SaveResult& result, Window* owner) {
  if (auto message = SaveResultMessage(result)) {
    ShowMessage(owner, message->text, message->caption, MbButtons::Ok, MbIcon::None);
  }
}

namespace {

// Finishes what a save killed among its renames left in folder, unless a save of it runs now
// (that save finishes it itself); the open never waits for a save.
void CompleteKilledSave(const std::string& folder) {
  FolderOps& ops = FolderOps::Native();
  FolderHandle pilotFolder, parent;
  if (!ops.OpenFolder(folder, pilotFolder, nullptr) ||
      ops.KindOf(pilotFolder, FileSet::kJournalName) == EntryKind::Missing ||
      !ops.OpenFolder(JoinPath(folder, ".."), parent, nullptr)) {
    return;
  }
  FolderLock lock;
  if (lock.Acquire(parent, std::chrono::milliseconds(0)) == FolderLock::Result::Held)
    FileSet::CompleteJournal(ops, pilotFolder, nullptr);
}

}  // namespace

std::string ScriptInFolder(const std::string& folder) {
  return FindPathIgnoringCase(JoinPath(folder, "pilot.spt"));
}

OpenResult OpenPilot(const std::string& scriptPath, ScriptObserver* observer, DecodePool& pool,
                     SlotDecode withoutDevices) {
  OpenResult result;
  PilotEditor::Instance().ClearPilot();
  std::string folder = FolderFromPath(scriptPath);
  if (!folder.empty() && !EnterFolder(folder)) {
    result.scriptFailure = "its folder cannot be entered";
    return result;
  }
  CompleteKilledSave(".");
  // Relative picture and sound paths of the script resolve against its folder, now current.
  // Each folder is listed at most once for the whole open.
  PathLookup lookup;
  ScriptReader reader;
  reader.observer = observer;
  reader.lookup = &lookup;
  SlotLoader loader(pool, withoutDevices);
  reader.loader = &loader;
  result.scriptRead = reader.ReadPilotScript(FileNameFromPath(scriptPath));
  result.scriptFailure = reader.OpenFailure();
  PilotData& pilot = PilotEditor::Instance().pilot;
  result.nameRead = ReadTextFile(lookup.Find("pilot.txt"), pilot.name);
  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    ReadTextFile(lookup.Find(MessageFileName(n)), pilot.messages[n]);
  }
  return result;
}
