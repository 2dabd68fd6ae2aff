#include "pilot/pilot_folder.h"

#include <cstring>
#include <map>
#include <set>

#include "app/files/path_lookup.h"
#include "pilot/file_name.h"
#include "pilot/file_set.h"
#include "pilot/folder_ops.h"
#include "pilot/pilot_editor.h"
#include "pilot/script_reader.h"
#include "pilot/script_writer.h"
#include "pilot/slot_loader.h"
#include "pilot/text_file.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

std::string MessageFileName(int n) { return std::to_string(n) + ".txt"; }

// The first slot file name that cannot be stored, if any.
template <typename Entry>
std::optional<std::string> UnusableName(const Entry* entries, int count) {
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (entry.HoldsFile() && !IsUsableSlotFileName(entry.fileName)) return entry.fileName;
  }
  return std::nullopt;
}

// The first file name that two slots would write with different bytes, if any. Names that
// differ only in ASCII letter case are one file on Windows, so they count as the same.
template <typename Entry>
std::optional<std::string> ConflictingName(const Entry* entries, int count) {
  std::map<std::string, const Entry*> byName;
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (!entry.HoldsFile()) continue;
    auto [it, added] = byName.emplace(FoldAsciiCase(entry.fileName), &entry);
    if (added) continue;
    const Entry& other = *it->second;
    if (other.fileSize != entry.fileSize ||
        std::memcmp(other.fileData.get(), entry.fileData.get(), entry.fileSize) != 0) {
      return entry.fileName;
    }
  }
  return std::nullopt;
}

// Adds each held file once (under the first slot's name) to files.
template <typename Entry>
void AddSlotFiles(const Entry* entries, int count, const std::string& folder,
                  const std::string& subfolder, FileSet& files) {
  // Slots sharing a name hold equal bytes (checked before), so one copy serves them all.
  std::set<std::string> added;
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (!entry.HoldsFile() || !added.insert(FoldAsciiCase(entry.fileName)).second) continue;
    files.Write(JoinPath(folder, entry.fileName), JoinPath(subfolder, entry.fileName),
                entry.fileData.get(), entry.fileSize, entry.fileMode);
  }
}

// The refusals that come before anything is written.
std::optional<SaveResult> RefusalOf(const PilotEditor& editor) {
  SaveResult result;
  if (!IsPortableFileName(editor.pilot.name)) {
    result.refusal = SaveResult::Refusal::BadPilotName;
    return result;
  }
  auto unusable = UnusableName(editor.pictures.get(), editor.pictureCount);
  if (!unusable) unusable = UnusableName(editor.sounds.get(), editor.soundCount);
  if (unusable) {
    result.refusal = SaveResult::Refusal::BadFileName;
    result.refusedName = *unusable;
    return result;
  }
  auto conflict = ConflictingName(editor.pictures.get(), editor.pictureCount);
  if (!conflict) conflict = ConflictingName(editor.sounds.get(), editor.soundCount);
  if (conflict) {
    result.refusal = SaveResult::Refusal::SameNameDiffers;
    result.refusedName = *conflict;
    return result;
  }
  return std::nullopt;
}

}  // namespace

bool IsUsableSlotFileName(const std::string& name) {
  return IsPortableFileName(name) && ScriptReader::CarriesPath("pic/" + name);
}

SaveResult SavePilot(const std::string& parentFolder) {
  return SavePilot(parentFolder, FolderOps::Native());
}

SaveResult SavePilot(const std::string& parentFolder, FolderOps& ops) {
  PilotEditor& editor = PilotEditor::Instance();
  const PilotData& pilot = editor.pilot;
  if (auto refused = RefusalOf(editor)) return *refused;

  SaveResult result;
  auto fail = [&](const std::string& name, const std::string& why) {
    result.unwritten.push_back(name);
    result.reasons.push_back(why);
  };
  std::string reason;
  FolderLock lock;
  if (!lock.Acquire(parentFolder, &reason)) {
    fail(pilot.name, reason);
    return result;
  }
  const std::string pilotFolder = JoinPath(parentFolder, pilot.name);
  const std::string picFolder = JoinPath(pilotFolder, "pic");
  const std::string oggFolder = JoinPath(pilotFolder, "ogg");
  // Folders this save made, removed again (when still empty) if it fails.
  std::vector<std::string> made;
  auto makeFolder = [&](const std::string& folder, const std::string& shown) {
    const bool existed = ops.IsFolder(folder);
    if (!ops.MakeFolder(folder, &reason)) {
      fail(shown, reason);
      return false;
    }
    if (!existed) made.push_back(folder);
    FileSet::RemoveLeftovers(ops, folder);
    return true;
  };
  if (!makeFolder(pilotFolder, pilot.name)) return result;
  const bool picReady = makeFolder(picFolder, "pic");
  const bool oggReady = makeFolder(oggFolder, "ogg");

  FileSet files(ops);
  if (picReady) AddSlotFiles(editor.pictures.get(), editor.pictureCount, picFolder, "pic", files);
  if (oggReady) AddSlotFiles(editor.sounds.get(), editor.soundCount, oggFolder, "ogg", files);
  files.Write(JoinPath(pilotFolder, "pilot.txt"), "pilot.txt", ToTextMode(pilot.name));
  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    if (!pilot.messages[n].empty()) {
      files.Write(JoinPath(pilotFolder, MessageFileName(n)), MessageFileName(n),
                  ToTextMode(pilot.messages[n]));
    }
  }
  // The script goes last: until it is in place, the earlier one names only earlier files.
  files.Write(JoinPath(pilotFolder, "pilot.spt"), "pilot.spt", ComposePilotScript(editor));
  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    // An emptied message must not come back from an earlier save's file.
    if (pilot.messages[n].empty()) {
      files.Remove(JoinPath(pilotFolder, MessageFileName(n)), MessageFileName(n));
    }
  }

  std::vector<FileSet::Failure> failures =
      result.unwritten.empty() ? files.Commit() : files.Check();
  for (const FileSet::Failure& failure : failures) fail(failure.name, failure.reason);
  if (!result.unwritten.empty()) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) ops.RemoveFolderIfEmpty(*it);
    return result;
  }
  // A new pilot folder is itself a new name in the parent folder.
  if (!made.empty() && made.front() == pilotFolder && !ops.SyncFolder(parentFolder, &reason)) {
    fail(pilot.name, reason);
    return result;
  }
  EnterFolder(oggFolder);
  return result;
}

std::optional<SaveMessage> SaveResultMessage(const SaveResult& result) {
  const texts::Texts& t = texts::T();
  switch (result.refusal) {
    case SaveResult::Refusal::BadPilotName:
      return SaveMessage{t.badPilotName, t.error};
    case SaveResult::Refusal::BadFileName:
      return SaveMessage{t.badFileName + "\n" + result.refusedName, t.error};
    case SaveResult::Refusal::SameNameDiffers:
      return SaveMessage{t.sameNameDiffers + "\n" + result.refusedName, t.error};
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

OpenResult OpenPilot(const std::string& scriptPath, ScriptObserver* observer, DecodePool& pool) {
  OpenResult result;
  PilotEditor::Instance().ClearPilot();
  std::string folder = FolderFromPath(scriptPath);
  if (!folder.empty() && !EnterFolder(folder)) {
    result.scriptFailure = "its folder cannot be entered";
    return result;
  }
  // Relative picture and sound paths of the script resolve against its folder, now current.
  ScriptReader reader;
  reader.observer = observer;
  SlotLoader loader(pool);
  reader.loader = &loader;
  result.scriptRead = reader.ReadPilotScript(FileNameFromPath(scriptPath));
  result.scriptFailure = reader.OpenFailure();
  PilotData& pilot = PilotEditor::Instance().pilot;
  result.nameRead = ReadTextFile(FindPathIgnoringCase("pilot.txt"), pilot.name);
  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    ReadTextFile(FindPathIgnoringCase(MessageFileName(n)), pilot.messages[n]);
  }
  return result;
}
