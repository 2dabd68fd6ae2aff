// Adding picture and sound files, opening and saving a pilot.
#include <functional>

#include "editor/main_dialog.h"
#include "pilot/folder_ops.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "pilot/script_reader.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

// The name must be one Windows can store, which the script reads back whole as part of the
// path "pic/name" or "ogg/name"; so it never holds a separator either.
bool ScriptCanCarry(const std::string& name) { return IsUsableSlotFileName(name); }

}  // namespace

void PilotEditor::AddFiles(
    ListBoxControl& list, std::string& nameBuffer, const std::string& title,
    std::vector<std::pair<std::string, std::string>> filters,
    const std::function<void(int slot, const std::string& folder, const std::string& name)>& fill) {
  int slot = list.GetCurSel();
  if (slot < 0) return;  // no slot to start at
  OpenFileRequest request;
  request.owner = &dialog->Self();
  request.filters = std::move(filters);
  request.title = title;
  request.initialName = nameBuffer;
  request.multiSelect = true;
  auto choice = ShowOpenFileDialog(request);
  if (choice) {
    nameBuffer = choice->folder + "\\" + choice->names.front();
    for (const std::string& name : choice->names) {
      if (slot >= kSlotCount) break;  // names past the last slot are dropped
      if (ScriptCanCarry(name)) {
        fill(slot, choice->folder, name);
      } else {
        ShowMessage(&dialog->Self(), texts::T().badFileName + "\n" + name, texts::T().error,
                    MbButtons::Ok, MbIcon::Error);
      }
      ++slot;
    }
  }
}

void PilotEditor::AddPictureFiles() {
  const auto& t = texts::T();
  AddFiles(pictureList, pictureNameBuffer, t.pictureDialogTitle,
           {{t.pictureFilter, "*.jpg;*.png"}, {t.allFilesFilter, "*.*"}},
           [this](int slot, const std::string& folder, const std::string& name) {
             PictureEntry& entry = pictures[slot];
             entry.fileName = name;
             entry.directory = folder;
             std::string path = JoinPath(entry.directory, entry.fileName);
             entry.LoadFileData(path);
             entry.sprite.LoadPicture(path);
           });
  RefreshPictureList();
}

void PilotEditor::AddSoundFiles() {
  const auto& t = texts::T();
  AddFiles(soundList, soundNameBuffer, t.soundDialogTitle, {{t.soundFilter, "*.ogg"}},
           [this](int slot, const std::string& folder, const std::string& name) {
             SoundEntry& entry = sounds[slot];
             entry.voice.Stop();
             entry.voice.Release();
             entry.fileName = name;
             entry.directory = folder;
             std::string path = JoinPath(entry.directory, entry.fileName);
             entry.LoadFileData(path);
             entry.voice.LoadOggFile(path, false, 0);
           });
  RefreshSoundList();
}

void PilotEditor::OpenPilotCommand() {
  OpenFileRequest request;
  request.owner = &dialog->Self();
  request.filters = {{texts::T().pilotFilter, "*.spt;"}};
  request.title = texts::T().pilotDialogTitle;
  request.initialName = pilotNameBuffer;
  request.multiSelect = false;
  auto choice = ShowOpenFileDialog(request);
  if (!choice) return;
  pilotNameBuffer = choice->folder + "\\" + choice->names.front();
  RefreshStepList(-1);
  // The dialog has made the script's folder current already.
  OpenPilot(choice->names.front());
  // The name box always shows the name the pilot now has, empty when the folder had none.
  dialog->SetItemText(ids::kPilotName, pilot.name);
  RefreshPictureList();
  RefreshSoundList();
}

void PilotEditor::SavePilotCommand() {
  if (pilot.name.empty()) {
    ShowMessage(&dialog->Self(), texts::T().enterPilotName, texts::T().error, MbButtons::Ok,
                MbIcon::None);
    return;
  }
  auto folder = Modal().PickFolder(&dialog->Self(), texts::T().folderPickerTitle);
  if (!folder) return;
  ReportSaveResult(SavePilot(*folder), &dialog->Self());
}
