// The editor singleton: the pilot being edited, its 50 + 50 slots, and the handles of the
// editor window that shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pilot/pilot_data.h"
#include "pilot/slot_entry.h"
#include "platform/dialog.h"
#include "platform/dialog_control.h"
#include "platform/window.h"

class DiskWatch;
class EditHistory;
class RecoveryWriter;
struct OpenResult;
struct PilotSnapshot;
struct RecoveryInfo;
class RecoveryFolder;
struct ViewPlace;

class PilotEditor {
 public:
  static constexpr int kSlotCount = 50;

  // Created on first use (before the editor window) and destroyed at process exit, after the
  // graphics and sound devices, so its sprites and voices must release without them.
  static PilotEditor& Instance();

  PilotEditor(const PilotEditor&) = delete;
  PilotEditor& operator=(const PilotEditor&) = delete;

  // Allocate count default slots once; later calls and counts <= 0 do nothing.
  void CreatePictureSlots(int count);
  void CreateSoundSlots(int count);
  // Empties every picture slot, then every sound slot, then resets the pilot.
  void ClearPilot();
  // Sets the preview fields so that the next preview frame begins animation's first step.
  void StartPreview(int animation);

  Dialog* dialog = nullptr;
  Window* pictureBox = nullptr;
  Window* stepPictureBox = nullptr;
  Window* animationPreviewBox = nullptr;
  ListBoxControl pictureList;
  std::unique_ptr<PictureEntry[]> pictures;
  int pictureCount = 0;
  ListBoxControl soundList;
  std::unique_ptr<SoundEntry[]> sounds;
  int soundCount = 0;
  ListBoxControl animationList;
  ListBoxControl stepList;
  ComboBoxControl pictureCombo;
  ComboBoxControl soundCombo;
  PilotData pilot;
  int previewAnimation = 0;
  bool previewPlaying = false;
  int previewFramesLeft = 0;
  int previewStep = 0;
  int previewPicture = 0;
  int previewSound = -1;

  // ==== Editor window operations =========================================================
  // Implemented in editor/ by the editor window.
  intptr_t DlgProc(Dialog& window, uint32_t message, uintptr_t wparam, intptr_t lparam);
  void StopAllVoices();
  void RefreshPictureList();
  void RefreshSoundList();
  void RefreshStepLine(int animation, int step);
  void ShowStep(int animation, int step);
  void RefreshStepList(int animation);
  void DrawPictureThumbnail();
  void DrawStepThumbnail();
  void AddPictureFiles();
  void AddSoundFiles();
  void OpenPilotCommand();
  void SavePilotCommand();
  // Opens the pilot of a pilot.spt, or of a folder that holds one (command line, drops), as
  // the open command does once its file is chosen; asks first when changes would be lost.
  // False (after a message) when the path names no pilot or is not usable.
  bool OpenPilotPath(const DroppedFile& named);
  // Files dropped on the window: slots of the list under the drop point, else a pilot.
  void DropFiles(const DroppedFiles& drop);
  // Whether the pilot differs from what was last opened or saved (or from the empty pilot
  // of the start), and taking the present pilot as that point (after recording it as an edit
  // when it changed).
  bool HasUnsavedChanges() const;
  void MarkUnchanged();
  // Ends the editor as the end command does after a yes, without its question: the operating
  // system asked the program to end (a logout, a shutdown) and nobody can answer now.
  void EndWithoutAsking();
  // Runs first when the editor ends without asking: the one moment where unsaved changes can
  // still be kept. Writes the recovery copy when there are unsaved changes.
  void BeforeEndingUnasked();
  // At start: takes this editor's folder for its recovery copy, then asks about each copy
  // that an editor now gone left, newest first: yes brings it back as unsaved changes (and
  // its folder becomes this editor's), no removes it. Without a call, no copy is kept.
  void StartRecovery();
  // What the frame loop gives the editor each frame: a look at the open pilot's files on
  // disk, at most once a second, and a recovery copy that could not be written told once.
  void EveryFrame();
  // Tells the user, once, why the recovery copy could not be written (its writer keeps
  // trying); run on the window's thread, never the writer's.
  void TellRecoveryFailure();
  // Asks once about the open pilot's files that changed on disk since the last look, and
  // reads the pilot again (one undoable step) after a yes.
  void NoticeDiskChanges();
  // Undo and redo of the last edit; every view then shows the restored pilot.
  void Undo();
  void Redo();
  // Forgets every edit: the present pilot is the history's first state and the saved one.
  void StartHistory();
  // The Delete key of the picture and sound lists, seen before the list handles it.
  void PictureListKey(int virtualKey);
  void SoundListKey(int virtualKey);
  // The step selected in the step list of the selected animation; null when there is none.
  AnimationStep* SelectedStep();
  // Fills both step combos from the picture and sound lists and selects the step's choices.
  void FillStepCombos(const AnimationStep& step);
  // Refills the step combos of the shown step after its slots' lines changed.
  void RefreshStepCombos();
  // Ends the preview (the play button reads "play" again) and stops every voice.
  void StopPreview();

  // Name buffers of the three open-file uses; each next use starts from the last choice.
  std::string pictureNameBuffer;
  std::string soundNameBuffer;
  std::string pilotNameBuffer;
  // Every state of the pilot since it was opened (editor/edit_history.h).
  std::shared_ptr<EditHistory> history;
  // The recovery copy's writer, once StartRecovery ran (editor/recovery_writer.h).
  std::shared_ptr<RecoveryWriter> recovery;
  // The folder the pilot was opened from or last saved to; empty for a pilot never saved.
  std::string pilotFolder;
  // The open pilot's files on disk (editor/disk_watch.h).
  std::shared_ptr<DiskWatch> diskWatch;

 private:
  bool InitDialog(Dialog& window);
  void Command(int id, int code);
  void HandleCommand(int id, int code);
  void PictureListDelete(int virtualKey);
  void SoundListDelete(int virtualKey);
  void AddStep(int animation, int step);
  void DeleteStep(int animation, int step);
  void PlayStop(int animation);
  enum class SlotKind { Picture, Sound };
  struct ChosenFile {  // a file chosen or dropped to fill a slot
    std::string folder;
    std::string name;
  };
  void AddFiles(ListBoxControl& list, std::string& nameBuffer, const std::string& folderKey,
                const std::string& title, std::vector<std::pair<std::string, std::string>> filters,
                SlotKind kind);
  // Fills slots from the first one on with the files in order, under the add commands' name
  // rules and messages; files past the last slot are dropped. The files are read and decoded
  // on the shared DecodePool.
  void FillSlots(SlotKind kind, int slot, const std::vector<ChosenFile>& files);
  // The lists, the picture box and the step's combos after a fill from slot first on.
  void ShowFilledSlots(SlotKind kind, int first);
  // The open sequence once a script is chosen: folder and name of the script.
  void OpenChosenPilot(const std::string& folder, const std::string& name);
  // Reads the pilot of the script into the editor and its views (the open's own part).
  OpenResult ReadPilotIntoViews(const std::string& scriptPath);
  // Watches the files of the pilot in folder (its script, texts and the slots' files).
  void WatchPilotFolder(const std::string& folder);
  // Reads the watched pilot again as one edit; the result is what its folder holds.
  void ReadPilotAgain();
  // Opens a recovery copy as unsaved changes of the pilot that came from info's folder.
  void RestoreCopy(const RecoveryFolder& copy, const RecoveryInfo& info);
  // Hands the present state to the recovery writer, or drops the copy when it is saved.
  void KeepRecoveryCopy();
  // The end command's yes: no copy of the pilot is to stay.
  void DiscardRecoveryCopy();
  // Asks whether to discard unsaved changes (text: the question); true when there are none
  // or the user said yes.
  bool MayDiscardChanges(const std::string& question);
  // The present selection of the four lists.
  ViewPlace CurrentPlace();
  // Runs what the user did and records the pilot in the history when it changed (typingBox:
  // see EditHistory). What the program's own changes to the controls send while it runs is
  // part of the same edit.
  void AsOneEdit(int typingBox, const std::function<void()>& edit);
  // Records the pilot when it changed, then greys or enables the edit menu's items.
  void RecordEdit(const ViewPlace& before, int typingBox);
  void RestoreState(const PilotSnapshot& state, const ViewPlace& place);
  void UpdateEditMenu();
  // After every change of the history: the edit menu, then the recovery copy.
  void AfterHistoryChange();
  // While a restored state is shown, the boxes' update handling stores nothing back.
  bool restoringHistory_ = false;
  bool inEdit_ = false;

 public:
  // ==== End of editor window operations ==================================================

 private:
  PilotEditor() = default;
};
