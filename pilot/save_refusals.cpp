#include "pilot/save_refusals.h"

#include <cstring>
#include <map>

#include "files/file_name.h"
#include "pilot/pilot_editor.h"
#include "pilot/script_reader.h"

namespace {

template <typename Entry>
void AddUnusableNames(const Entry* entries, int count, bool picture,
                      std::vector<SaveRefusal>& refusals) {
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (entry.HoldsFile() && !IsUsableSlotFileName(entry.fileName))
      refusals.push_back({SaveRefusal::Kind::BadFileName, picture, i, entry.fileName, ""});
  }
}

// Names that two slots would write with different bytes. Names that differ only in ASCII
// letter case are one file on Windows, so they count as the same.
template <typename Entry>
void AddConflictingNames(const Entry* entries, int count, bool picture,
                         std::vector<SaveRefusal>& refusals) {
  std::map<std::string, const Entry*> byName;
  for (int i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (!entry.HoldsFile()) continue;
    auto [it, added] = byName.emplace(FoldAsciiCase(entry.fileName), &entry);
    if (added) continue;
    const Entry& other = *it->second;
    if (other.fileSize != entry.fileSize ||
        std::memcmp(other.fileData.get(), entry.fileData.get(), entry.fileSize) != 0) {
      refusals.push_back({SaveRefusal::Kind::SameNameDiffers, picture, i, entry.fileName,
                          other.fileName == entry.fileName ? "" : other.fileName});
    }
  }
}

}  // namespace

bool IsUsableSlotFileName(const std::string& name) {
  return IsPortableFileName(name) && ScriptReader::CarriesPath("pic/" + name);
}

std::vector<SaveRefusal> RefusalsOf(const PilotEditor& editor) {
  std::vector<SaveRefusal> refusals;
  if (editor.pilot.name.empty()) {
    refusals.push_back({SaveRefusal::Kind::PilotNameMissing, false, -1, "", ""});
  } else if (!IsPortableFileName(editor.pilot.name)) {
    refusals.push_back({SaveRefusal::Kind::BadPilotName, false, -1, "", ""});
  }
  AddUnusableNames(editor.pictures.get(), editor.pictureCount, true, refusals);
  AddUnusableNames(editor.sounds.get(), editor.soundCount, false, refusals);
  AddConflictingNames(editor.pictures.get(), editor.pictureCount, true, refusals);
  AddConflictingNames(editor.sounds.get(), editor.soundCount, false, refusals);
  return refusals;
}
