#include "pilot/pilot_folder.h"

#include <cstring>
#include <map>
#include <set>

#include "pilot/file_name.h"
#include "pilot/folder_ops.h"
#include "pilot/pilot_editor.h"
#include "pilot/script_reader.h"
#include "pilot/script_writer.h"
#include "pilot/text_file.h"
#include "platform/cp932.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

std::string MessageFileName(int n) { return std::to_string(n) + ".txt"; }

// Characters no Windows file name may hold, besides the control characters.
bool IsForbiddenInFileName(unsigned char c) {
  return c < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr;
}

// The first file name that two slots would write with different bytes, if any.
template <typename Entry>
std::optional<std::string> ConflictingName(const Entry* entries, int count) {
  std::map<std::string, const Entry*> byName;
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (!entry.HoldsFile()) continue;
    auto [it, added] = byName.emplace(entry.fileName, &entry);
    if (added) continue;
    const Entry& other = *it->second;
    if (other.fileSize != entry.fileSize ||
        std::memcmp(other.fileData.get(), entry.fileData.get(), entry.fileSize) != 0) {
      return entry.fileName;
    }
  }
  return std::nullopt;
}

// Writes each held file once into folder; names that fail go to unwritten as "sub\name".
template <typename Entry>
void WriteSlotFiles(const Entry* entries, int count, const std::string& folder,
                    const std::string& subfolder, std::vector<std::string>& unwritten) {
  if (!MakeFolder(folder)) {
    unwritten.push_back(subfolder);
    return;
  }
  // Slots sharing a name hold equal bytes (checked before), so one copy serves them all.
  std::set<std::string> written;
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (!entry.HoldsFile() || !written.insert(entry.fileName).second) continue;
    if (!ReplaceFile(JoinPath(folder, entry.fileName), entry.fileData.get(), entry.fileSize)) {
      unwritten.push_back(JoinPath(subfolder, entry.fileName));
    }
  }
}

}  // namespace

bool IsUsablePilotName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (cp932::IsLeadByte(c)) {
      ++i;  // a trail byte is part of its character, never a separator
    } else if (IsForbiddenInFileName(c)) {
      return false;
    }
  }
  // Bytes that are no code page 932 text cannot name a folder either.
  return cp932::ToNativePath(name).has_value();
}

SaveResult SavePilot(const std::string& parentFolder) {
  SaveResult result;
  PilotEditor& editor = PilotEditor::Instance();
  const PilotData& pilot = editor.pilot;
  if (!IsUsablePilotName(pilot.name)) {
    result.refusal = SaveResult::Refusal::BadPilotName;
    return result;
  }
  auto conflict = ConflictingName(editor.pictures.get(), editor.pictureCount);
  if (!conflict) conflict = ConflictingName(editor.sounds.get(), editor.soundCount);
  if (conflict) {
    result.refusal = SaveResult::Refusal::SameNameDiffers;
    result.conflictName = *conflict;
    return result;
  }

  const std::string pilotFolder = JoinPath(parentFolder, pilot.name);
  if (!MakeFolder(pilotFolder)) {
    result.unwritten.push_back(pilot.name);
    return result;
  }
  auto note = [&](bool ok, const std::string& name) {
    if (!ok) result.unwritten.push_back(name);
  };
  note(WriteTextFile(JoinPath(pilotFolder, "pilot.txt"), pilot.name), "pilot.txt");
  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    std::string fileName = MessageFileName(n);
    std::string path = JoinPath(pilotFolder, fileName);
    // An emptied message must not come back from an earlier save's file.
    note(pilot.messages[n].empty() ? RemoveFile(path) : WriteTextFile(path, pilot.messages[n]),
         fileName);
  }
  note(WritePilotScript(pilotFolder), "pilot.spt");
  WriteSlotFiles(editor.pictures.get(), editor.pictureCount, JoinPath(pilotFolder, "pic"), "pic",
                 result.unwritten);
  const std::string oggFolder = JoinPath(pilotFolder, "ogg");
  WriteSlotFiles(editor.sounds.get(), editor.soundCount, oggFolder, "ogg", result.unwritten);
  EnterFolder(oggFolder);
  return result;
}

std::optional<SaveMessage> SaveResultMessage(const SaveResult& result) {
  const texts::Texts& t = texts::T();
  switch (result.refusal) {
    case SaveResult::Refusal::BadPilotName:
      return SaveMessage{t.badPilotName, t.error};
    case SaveResult::Refusal::SameNameDiffers:
      return SaveMessage{t.sameNameDiffers + "\n" + result.conflictName, t.error};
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

OpenResult OpenPilot(const std::string& scriptPath, ScriptObserver* observer) {
  OpenResult result;
  PilotEditor::Instance().ClearPilot();
  std::string folder = FolderFromPath(scriptPath);
  if (!folder.empty() && !EnterFolder(folder)) return result;
  // Relative picture and sound paths of the script resolve against its folder, now current.
  ScriptReader reader;
  reader.observer = observer;
  result.scriptRead = reader.ReadPilotScript(FileNameFromPath(scriptPath));
  PilotData& pilot = PilotEditor::Instance().pilot;
  result.nameRead = ReadTextFile("pilot.txt", pilot.name);
  for (int n = 0; n < PilotData::kAnimationCount; ++n) {
    ReadTextFile(MessageFileName(n), pilot.messages[n]);
  }
  return result;
}
