#include "pilot/save_refusals.h"

#include <cstring>
#include <map>

#include "files/file_name.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_snapshot.h"
#include "pilot/script_reader.h"
#include "resources/texts.h"

namespace {

void AddUnusableNames(const std::vector<SlotContent>& entries, bool picture,
                      std::vector<SaveRefusal>& refusals) {
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const SlotContent& entry = entries[static_cast<size_t>(i)];
    if (entry.fileData && !IsUsableSlotFileName(entry.fileName))
      refusals.push_back({SaveRefusal::Kind::BadFileName, picture, i, entry.fileName, ""});
  }
}

// Names that two slots would write with different bytes. Names that differ only in letter case
// (one file on Windows) or in the spelling of a character (one file everywhere) count as the
// same.
void AddConflictingNames(const std::vector<SlotContent>& entries, bool picture,
                         std::vector<SaveRefusal>& refusals) {
  std::map<std::string, const SlotContent*> byName;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const SlotContent& entry = entries[static_cast<size_t>(i)];
    if (!entry.fileData) continue;
    auto [it, added] = byName.emplace(FoldNameCase(entry.fileName), &entry);
    if (added) continue;
    const SlotContent& other = *it->second;
    if (other.fileSize != entry.fileSize ||
        std::memcmp(other.fileData.get(), entry.fileData.get(), entry.fileSize) != 0) {
      refusals.push_back({SaveRefusal::Kind::SameNameDiffers, picture, i, entry.fileName,
                          other.fileName == entry.fileName ? "" : other.fileName});
    }
  }
}

// A save would drop such a slot; refused, so that nobody takes it for saved and the folder's
// earlier script, which still names the file, is kept until the slot is refilled or emptied.
void AddUnreadFiles(const std::vector<SlotContent>& entries, bool picture,
                    std::vector<SaveRefusal>& refusals) {
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const SlotContent& entry = entries[static_cast<size_t>(i)];
    if (!entry.fileData && !entry.fileName.empty())
      refusals.push_back({SaveRefusal::Kind::SlotFileUnread, picture, i, entry.fileName, ""});
  }
}

}  // namespace

bool IsUsableSlotFileName(const std::string& name) {
  // Both folder prefixes are four bytes long, so testing with "pic/" answers for "ogg/" too. The
  // limit of 255 path bytes leaves 251 for the name.
  return IsPortableFileName(name) && ScriptReader::CarriesPath("pic/" + name);
}

const std::string& UnusableNameText(const std::string& name) {
  const texts::Texts& t = texts::T();
  switch (FaultOfName(name)) {
    case NameFault::DeviceName:
      return t.deviceFileName;
    case NameFault::NotCp932:
      return t.undefinedBytesName;
    case NameFault::None:
    case NameFault::Other:
      break;
  }
  return t.badFileName;
}

std::vector<SaveRefusal> RefusalsOf(const PilotEditor& editor) {
  return RefusalsOf(TakeSnapshot(editor));
}

std::vector<SaveRefusal> RefusalsOf(const PilotSnapshot& pilot) {
  std::vector<SaveRefusal> refusals;
  if (pilot.name.empty()) {
    refusals.push_back({SaveRefusal::Kind::PilotNameMissing, false, -1, "", ""});
  } else if (!IsPortableFileName(pilot.name)) {
    refusals.push_back({SaveRefusal::Kind::BadPilotName, false, -1, "", ""});
  }
  AddUnusableNames(*pilot.pictures, true, refusals);
  AddUnusableNames(*pilot.sounds, false, refusals);
  AddConflictingNames(*pilot.pictures, true, refusals);
  AddConflictingNames(*pilot.sounds, false, refusals);
  AddUnreadFiles(*pilot.pictures, true, refusals);
  AddUnreadFiles(*pilot.sounds, false, refusals);
  return refusals;
}
