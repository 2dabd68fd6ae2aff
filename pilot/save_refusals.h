// What a save of a pilot refuses before it writes anything: the one place of these rules, asked
// by the save itself, the editor's save command and pilot-tool check.
#pragma once

#include <string>
#include <vector>

class PilotEditor;
struct PilotSnapshot;

struct SaveRefusal {
  enum class Kind {
    PilotNameMissing,  // the pilot has no name
    BadPilotName,      // the name cannot be one folder
    BadFileName,       // a slot's file name cannot be stored and read back whole
    SameNameDiffers,   // two slots of one kind would write different bytes to one file
    // A slot names a file whose bytes it does not hold (the file could not be read, or is
    // 4 GiB or more): the save could neither copy it nor name it in the script.
    SlotFileUnread,
  };
  Kind kind;
  bool picture = false;  // slot refusals: a picture slot, else a sound slot
  int slot = -1;         // slot refusals: the slot concerned
  std::string name;      // slot refusals: its file name
  // SameNameDiffers: the other slot's name, when the two differ only in letter case (one file
  // on Windows) or in the spelling of a character (one file everywhere); empty when they are
  // equal.
  std::string caseTwin;
};

// Whether a slot may hold a file of this name: one that Windows can store (IsPortableFileName)
// and that the script reads back whole as "pic/name" or "ogg/name".
bool IsUsableSlotFileName(const std::string& name);
// The fixed text that says why a slot may not hold a file of this name: a Windows device name,
// bytes that code page 932 does not define, or a character it may not hold.
const std::string& UnusableNameText(const std::string& name);

// Every refusal, in the order the save checks them: the name, then unusable file names
// (pictures, then sounds), then conflicting ones, then slots without their file's bytes. The
// save reports the first (with every slot of its kind, for the slots without bytes).
std::vector<SaveRefusal> RefusalsOf(const PilotSnapshot& pilot);
std::vector<SaveRefusal> RefusalsOf(const PilotEditor& editor);
