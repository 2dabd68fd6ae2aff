// Adding picture and sound files, opening and saving a pilot.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "editor/disk_watch.h"
#include "editor/main_dialog.h"
#include "editor/remembered_folders.h"
#include "files/current_folder.h"
#include "files/path.h"
#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "pilot/save_refusals.h"
#include "pilot/script_reader.h"
#include "pilot/slot_loader.h"
#include "platform/modal.h"
#include "platform/window_system.h"
#include "resources/texts.h"

namespace {

// The name must be one Windows can store, which the script reads back whole as part of the
// path "pic/name" or "ogg/name"; so it never holds a separator either.
bool ScriptCanCarry(const std::string& name) { return IsUsableSlotFileName(name); }

// Passes each distinct message text on once and answers its repeats as the box would (Ok),
// so that a script repeating a fault cannot bury the editor under boxes; installed for one
// open. The reader itself still reports every message.
class ShowEachMessageOnce : public ModalHost {
 public:
  MbResult MessageBox(Window* owner, const std::string& text, const std::string& caption,
                      MbButtons buttons, MbIcon icon) override {
    if (buttons == MbButtons::Ok && !shown_.insert(text).second) return MbResult::Ok;
    return outer_.MessageBox(owner, text, caption, buttons, icon);
  }
  MbResult MessageNaming(Window* owner, const std::string& text, const std::string& nativeName,
                         const std::string& caption) override {
    if (!shown_.insert(text + "\n" + nativeName).second) return MbResult::Ok;
    return outer_.MessageNaming(owner, text, nativeName, caption);
  }
  std::optional<OpenFileChoice> OpenFiles(const OpenFileRequest& request) override {
    return outer_.OpenFiles(request);
  }
  std::optional<std::string> PickFolder(Window* owner, const std::string& title,
                                        const std::string& startFolder) override {
    return outer_.PickFolder(owner, title, startFolder);
  }

 private:
  ModalHost& outer_ = Modal();
  std::set<std::string> shown_;
};

// The open-file dialog as the editor relies on it: after a choice the chosen files' folder is
// the process's current folder; nothing when cancelled or when the folder cannot be entered.
std::optional<OpenFileChoice> ChooseFiles(const OpenFileRequest& request) {
  auto choice = ShowOpenFileDialog(request);
  if (!choice || !EnterFolder(choice->folder)) return std::nullopt;
  return choice;
}

// While a save of the folder runs (here or in another editor), the window keeps painting;
// input waits.
SaveWait PaintingWait() {
  SaveWait wait;
  wait.whileWaiting = [] {
    if (WindowSystem* system = CurrentWindowSystem()) system->ProcessEventsExceptInput();
  };
  return wait;
}

// The earlier picture gives its share of the picture budget back before the new one is
// decoded, as a voice gives its sound back.
void StopContent(PictureEntry& entry) { entry.sprite.Release(); }

void StopContent(SoundEntry& entry) {
  entry.voice.Stop();
  entry.voice.Release();
}

// One slot filled from a chosen file: names, the file's bytes, then its picture or voice,
// decoded from those bytes (a voice that plays is stopped first).
template <typename Entry>
void FillSlot(SlotLoader& loader, Entry& entry, const std::string& folder,
              const std::string& name) {
  StopContent(entry);
  entry.fileName = name;
  entry.directory = folder;
  loader.Load(entry, JoinPath(entry.directory, entry.fileName));
}

}  // namespace

void PilotEditor::AddFiles(ListBoxControl& list, std::string& nameBuffer,
                           const std::string& folderKey, const std::string& title,
                           std::vector<std::pair<std::string, std::string>> filters,
                           SlotKind kind) {
  int slot = list.GetCurSel();
  if (slot < 0) return;  // no slot to start at
  OpenFileRequest request;
  request.owner = &dialog->Self();
  request.filters = std::move(filters);
  request.title = title;
  request.initialName = nameBuffer;
  request.multiSelect = true;
  auto choice = ChooseFiles(request);
  if (!choice) return;
  nameBuffer = JoinPath(choice->folder, choice->names.front());
  RememberFolder(folderKey, choice->folder);
  std::vector<ChosenFile> files;
  for (const std::string& name : choice->names) files.push_back({choice->folder, name});
  FillSlots(kind, slot, files);
}

void PilotEditor::FillSlots(SlotKind kind, int slot, const std::vector<ChosenFile>& files) {
  SlotLoader loader;
  for (const ChosenFile& file : files) {
    if (slot >= kSlotCount) break;  // names past the last slot are dropped
    if (!ScriptCanCarry(file.name)) {
      // Refused alone: the files after it fill the following slots. Earlier slots are filled
      // first, as their messages come before this one.
      loader.Finish();
      ShowMessage(&dialog->Self(), UnusableNameText(file.name) + "\n" + file.name, texts::T().error,
                  MbButtons::Ok, MbIcon::None);
      continue;
    }
    if (kind == SlotKind::Picture) {
      FillSlot(loader, pictures[slot++], file.folder, file.name);
    } else {
      FillSlot(loader, sounds[slot++], file.folder, file.name);
    }
  }
}

void PilotEditor::AddPictureFiles() {
  const auto& t = texts::T();
  const int first = pictureList.GetCurSel();
  AddFiles(pictureList, pictureNameBuffer, folder_keys::kPictures, t.pictureDialogTitle,
           {{t.pictureFilter, "*.jpg;*.png"}, {t.allFilesFilter, "*.*"}}, SlotKind::Picture);
  ShowFilledSlots(SlotKind::Picture, first);
}

void PilotEditor::AddSoundFiles() {
  const auto& t = texts::T();
  const int first = soundList.GetCurSel();
  AddFiles(soundList, soundNameBuffer, folder_keys::kSounds, t.soundDialogTitle,
           {{t.soundFilter, "*.ogg"}}, SlotKind::Sound);
  ShowFilledSlots(SlotKind::Sound, first);
}

void PilotEditor::ShowFilledSlots(SlotKind kind, int first) {
  // The slot the fill started at stays selected and shown, so the boxes never show what the
  // slots held before, and the step's combos name the new files.
  if (kind == SlotKind::Picture) {
    RefreshPictureList();
    pictureList.SetCurSel(first);
    DrawPictureThumbnail();
    DrawStepThumbnail();
  } else {
    RefreshSoundList();
    soundList.SetCurSel(first);
  }
  RefreshStepCombos();
}

void PilotEditor::OpenPilotCommand() {
  if (!MayDiscardChanges(texts::T().discardToOpen)) return;
  OpenFileRequest request;
  request.owner = &dialog->Self();
  request.filters = {{texts::T().pilotFilter, "*.spt;"}};
  request.title = texts::T().pilotDialogTitle;
  request.initialName = pilotNameBuffer;
  request.multiSelect = false;
  auto choice = ChooseFiles(request);
  if (!choice) return;
  OpenChosenPilot(choice->folder, choice->names.front());
}

void PilotEditor::OpenChosenPilot(const std::string& folder, const std::string& name) {
  pilotNameBuffer = JoinPath(folder, name);
  RememberFolder(folder_keys::kPilots, folder);
  OpenResult opened = ReadPilotIntoViews(pilotNameBuffer);
  pilotFolder = folder;
  WatchPilotFolder(pilotNameBuffer);
  StartHistory();
  if (!opened.scriptRead) {
    ShowMessage(&dialog->Self(), texts::T().scriptUnreadable + "\n" + pilotNameBuffer,
                texts::T().error, MbButtons::Ok, MbIcon::None);
  }
}

OpenResult PilotEditor::ReadPilotIntoViews(const std::string& scriptPath) {
  // Nothing of the previous pilot plays on into the new one.
  StopPreview();
  RefreshStepList(-1);
  OpenResult opened;
  {
    ShowEachMessageOnce once;
    ScopedModalHost onceGuard(&once);
    OpenOptions options;
    options.finishJournal = true;
    options.wait = PaintingWait();
    opened = OpenPilot(scriptPath, nullptr, DecodePool::Shared(), SlotDecode::None, options);
  }
  // The name box always shows the name the pilot now has, empty when the folder had none.
  dialog->SetItemText(ids::kPilotName, pilot.name);
  RefreshPictureList();
  RefreshSoundList();
  DrawPictureThumbnail();
  if (auto message = OpenJournalMessage(opened))
    ShowMessage(&dialog->Self(), message->text, message->caption, MbButtons::Ok, MbIcon::None);
  return opened;
}

void PilotEditor::SavePilotCommand() {
  // A pilot without a name is refused before the folder is chosen, as the save would refuse it.
  std::vector<SaveRefusal> refusals = RefusalsOf(*this);
  if (!refusals.empty() && refusals.front().kind == SaveRefusal::Kind::PilotNameMissing) {
    SaveResult refused;
    refused.refusal = SaveResult::Refusal::PilotNameMissing;
    ReportSaveResult(refused, &dialog->Self());
    return;
  }
  auto folder = Modal().PickFolder(&dialog->Self(), texts::T().folderPickerTitle,
                                   RememberedFolder(folder_keys::kSaves).value_or(""));
  if (!folder) return;
  RememberFolder(folder_keys::kSaves, *folder);
  SaveResult result = SavePilot(*folder, PaintingWait());
  // Only a complete save makes the folder hold what the editor holds.
  if (result.Succeeded()) {
    pilotFolder = JoinPath(*folder, result.folderName);
    WatchPilotFolder(JoinPath(pilotFolder, "pilot.spt"));
    MarkUnchanged();
  } else if (diskWatch) {
    // What a failed save did to the watched files is the editor's own doing, not another
    // program's.
    diskWatch->TakeStampsAgain();
  }
  ReportSaveResult(result, &dialog->Self());
}
