// Adding picture and sound files, opening and saving a pilot.
#include <functional>

#include "editor/main_dialog.h"
#include "editor/remembered_folders.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "pilot/script_reader.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

// The script must read the name back whole as part of the path "pic/name" or "ogg/name".
bool ScriptCanCarry(const std::string& name) {
  return !name.empty() && ScriptReader::CarriesPath("pic/" + name);
}

}  // namespace

void PilotEditor::AddFiles(ListBoxControl& list, std::string& nameBuffer,
                           const std::string& folderKey, const std::string& title,
                           std::vector<std::pair<std::string, std::string>> filters,
                           const FillSlot& fill) {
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
    RememberFolder(folderKey, choice->folder);
    std::vector<SlotFile> files;
    for (const std::string& name : choice->names) files.push_back({choice->folder, name});
    FillSlots(slot, files, fill);
  }
}

void PilotEditor::FillSlots(int slot, const std::vector<SlotFile>& files, const FillSlot& fill) {
  for (const SlotFile& file : files) {
    if (slot >= kSlotCount) break;  // names past the last slot are dropped
    if (file.usable && ScriptCanCarry(file.name)) {
      fill(slot, file.folder, file.name);
    } else {
      ShowMessage(&dialog->Self(), texts::T().badFileName + "\n" + file.name, texts::T().error,
                  MbButtons::Ok, MbIcon::Error);
    }
    ++slot;
  }
}

void PilotEditor::FillPictureSlot(int slot, const std::string& folder, const std::string& name) {
  PictureEntry& entry = pictures[slot];
  entry.fileName = name;
  entry.directory = folder;
  std::string path = entry.directory + "\\" + entry.fileName;
  entry.LoadFileData(path);
  entry.sprite.LoadPicture(path);
}

void PilotEditor::FillSoundSlot(int slot, const std::string& folder, const std::string& name) {
  SoundEntry& entry = sounds[slot];
  entry.voice.Stop();
  entry.voice.Release();
  entry.fileName = name;
  entry.directory = folder;
  std::string path = entry.directory + "\\" + entry.fileName;
  entry.LoadFileData(path);
  entry.voice.LoadOggFile(path, false, 0);
}

void PilotEditor::AddPictureFiles() {
  const auto& t = texts::T();
  AddFiles(pictureList, pictureNameBuffer, folder_keys::kPictures, t.pictureDialogTitle,
           {{t.pictureFilter, "*.jpg;*.png"}, {t.allFilesFilter, "*.*"}},
           [this](int slot, const std::string& folder, const std::string& name) {
             FillPictureSlot(slot, folder, name);
           });
  RefreshPictureList();
}

void PilotEditor::AddSoundFiles() {
  const auto& t = texts::T();
  AddFiles(soundList, soundNameBuffer, folder_keys::kSounds, t.soundDialogTitle,
           {{t.soundFilter, "*.ogg"}},
           [this](int slot, const std::string& folder, const std::string& name) {
             FillSoundSlot(slot, folder, name);
           });
  RefreshSoundList();
}

void PilotEditor::OpenPilotCommand() {
  if (!MayDiscardChanges(texts::T().discardToOpen)) return;
  OpenFileRequest request;
  request.owner = &dialog->Self();
  request.filters = {{texts::T().pilotFilter, "*.spt;"}};
  request.title = texts::T().pilotDialogTitle;
  request.initialName = pilotNameBuffer;
  request.multiSelect = false;
  auto choice = ShowOpenFileDialog(request);
  if (!choice) return;
  OpenChosenPilot(choice->folder, choice->names.front());
}

void PilotEditor::OpenChosenPilot(const std::string& folder, const std::string& name) {
  pilotNameBuffer = folder + "\\" + name;
  RememberFolder(folder_keys::kPilots, folder);
  RefreshStepList(-1);
  OpenPilot(folder + "\\" + name);
  // The name box always shows the name the pilot now has, empty when the folder had none.
  dialog->SetItemText(ids::kPilotName, pilot.name);
  RefreshPictureList();
  RefreshSoundList();
  MarkUnchanged();
}

void PilotEditor::SavePilotCommand() {
  if (pilot.name.empty()) {
    ShowMessage(&dialog->Self(), texts::T().enterPilotName, texts::T().error, MbButtons::Ok,
                MbIcon::None);
    return;
  }
  auto folder = Modal().PickFolder(&dialog->Self(), texts::T().folderPickerTitle,
                                   RememberedFolder(folder_keys::kSaves).value_or(""));
  if (!folder) return;
  RememberFolder(folder_keys::kSaves, *folder);
  SaveResult result = SavePilot(*folder);
  // Only a complete save makes the folder hold what the editor holds.
  if (result.Succeeded()) MarkUnchanged();
  ReportSaveResult(result, &dialog->Self());
}
