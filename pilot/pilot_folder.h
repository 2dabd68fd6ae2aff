// The pilot folder: saving the editor's pilot into one, and opening one.
//   NAME\pilot.spt, NAME\pilot.txt, NAME\0.txt ... 9.txt, NAME\pic\*, NAME\ogg\*
#pragma once

#include <optional>
#include <string>
#include <vector>

class ScriptObserver;
class Window;

struct SaveResult {
  enum class Refusal {
    None,             // the save ran; unwritten lists what failed
    BadPilotName,     // the name cannot be one folder; nothing was written
    SameNameDiffers,  // two slots of one kind would share a file; nothing was written
  };
  Refusal refusal = Refusal::None;
  std::string conflictName;  // the shared file name, with SameNameDiffers
  // Files and folders that could not be written, as named inside the pilot folder ("pilot.txt",
  // "pic\a.png", ...); the pilot folder itself under the name of the pilot.
  std::vector<std::string> unwritten;

  bool Succeeded() const { return refusal == Refusal::None && unwritten.empty(); }
};

// Whether name can be exactly one folder inside the chosen folder, on every system the
// pilot folders move to.
bool IsUsablePilotName(const std::string& name);

// Writes the pilot folder of PilotEditor's pilot inside parentFolder. Shows no message; the
// callers turn the result into one with ReportSaveResult. Leaves the process's current folder
// at the pilot folder's "ogg" folder when the save got that far.
SaveResult SavePilot(const std::string& parentFolder);

struct SaveMessage {
  std::string text;
  std::string caption;
};
// What the user is told about a save; nothing when it succeeded.
std::optional<SaveMessage> SaveResultMessage(const SaveResult& result);
// Shows SaveResultMessage through the modal host.
void ReportSaveResult(const SaveResult& result, Window* owner);

struct OpenResult {
  bool scriptRead = false;  // the script could be opened
  bool nameRead = false;    // "pilot.txt" was read into the name
};
// Empties the pilot (PilotEditor::ClearPilot), makes the script's folder current, reads the
// script there, then the name from "pilot.txt" and message n from "n.txt". A path without a
// folder is read in the current folder. Nothing is read when the folder cannot be entered.
// observer, when given, follows the script's statements as they are read.
OpenResult OpenPilot(const std::string& scriptPath, ScriptObserver* observer = nullptr);
