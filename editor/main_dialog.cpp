/*
 * Sets up the editor window and turns its messages into changes of the pilot and of the controls
 * that show it. Messages reach DlgProc through MainDlgProc; commands go on through Command, which
 * groups them into edits, to HandleCommand, which works on the animation and step selected in the
 * lists. The step handlers change the pilot first and then rebuild lines and fields from it.
 * Setting a box's text raises an update that comes back as another command, so the selection must
 * be right before a field is filled.
 */
#include "editor/main_dialog.h"

#include <cstdio>

#include "app/frame/system_manager.h"
#include "editor/edit_history.h"
#include "editor/list_lines.h"
#include "editor/remembered_folders.h"
#include "graphics/direct_graphics.h"
#include "pilot/pilot_editor.h"
#include "pilot/text_file.h"
#include "platform/modal.h"
#include "platform/window_system.h"
#include "resources/texts.h"

Window* PreviewWindowHandle = nullptr;

namespace {

constexpr double kVersion = 1.0;
constexpr size_t kTextBuffer = 256;  // edit boxes are read back through 256 bytes

void ResizeKeepingPosition(Window* window, int width, int height) {
  if (!window) return;
  Rect r = window->GetWindowRect();
  window->MoveWindow(r.left, r.top, width, height);
}

}  // namespace

intptr_t MainDlgProc(Dialog& dialog, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return PilotEditor::Instance().DlgProc(dialog, message, wparam, lparam);
}

// Runs while CreateChild makes the preview window, and stores that window for InitDialog, which
// reads the handle right afterwards.
intptr_t PreviewDlgProc(Dialog& dialog, uint32_t message, uintptr_t, intptr_t) {
  if (message != msg::kInitDialog) return 0;
  PreviewWindowHandle = &dialog.Self();
  const SystemManager& system = SystemManager::Instance();
  PreviewWindowHandle->MoveWindow(0, 0, system.previewWidth, system.previewHeight);
  return 1;
}

void PilotEditor::StopAllVoices() {
  for (int i = 0; i < soundCount; ++i) sounds[i].voice.Stop();
}

// The slots are created before each list is refreshed, since the refresh makes one line per
// existing slot. A false result means the graphics device could not be made; the file name buffers
// are then still unset.
bool PilotEditor::InitDialog(Dialog& window) {
  dialog = &window;
  char version[32];
  std::snprintf(version, sizeof version, "%.3f", kVersion);
  dialog->SetTitle(texts::T().titlePrefix + version);

  CreatePictureSlots(kSlotCount);
  pictureList.Attach(dialog, ids::kPictureList);
  pictureList.Subclass([](int key) { PilotEditor::Instance().PictureListKey(key); });
  RefreshPictureList();

  CreateSoundSlots(kSlotCount);
  soundList.Attach(dialog, ids::kSoundList);
  soundList.Subclass([](int key) { PilotEditor::Instance().SoundListKey(key); });
  RefreshSoundList();

  animationList.Attach(dialog, ids::kAnimationList);
  for (int a = 0; a < PilotData::kAnimationCount; ++a)
    animationList.AddString("Animation" + std::to_string(a));

  stepList.Attach(dialog, ids::kStepList);
  pictureCombo.Attach(dialog, ids::kPictureCombo);
  soundCombo.Attach(dialog, ids::kSoundCombo);
  StartHistory();  // the empty pilot of the start

  dialog->SetIcon("ICON");
  dialog->SetAccelerators("MAINACCEL");
  dialog->AcceptFileDrops();

  pictureBox = dialog->Item(ids::kPictureBox);
  stepPictureBox = dialog->Item(ids::kStepPictureBox);
  animationPreviewBox = dialog->Item(ids::kAnimationPreviewBox);
  ResizeKeepingPosition(pictureBox, 200, 150);
  ResizeKeepingPosition(stepPictureBox, 100, 75);
  ResizeKeepingPosition(animationPreviewBox, 200, 150);

  dialog->CreateChild("D3DDLG", PreviewDlgProc);
  SystemManager& system = SystemManager::Instance();
  system.previewWidth = 200;
  system.previewHeight = 150;

  DirectGraphics& graphics = DirectGraphics::Instance();
  // The null test comes first, so InitDevice is not called without a window.
  if (!PreviewWindowHandle ||
      !graphics.InitDevice(PreviewWindowHandle, system.previewWidth, system.previewHeight)) {
    ShowMessage(&dialog->Self(), texts::T().graphicsInitFailed, texts::T().initWindow,
                MbButtons::Ok, MbIcon::None);
    return false;
  }
  graphics.SetDefaultStates();

  // The first run starts in the start folder; later ones where the last choice was made.
  auto startIn = [&system](const std::string& key) {
    return RememberedFolder(key).value_or(system.startDirectory);
  };
  // Two of the buffers end in a pattern and the third in a plain file name: with D:\art remembered
  // for all three they become D:\art\*.*, D:\art\*.ogg and D:\art\pilot.spt.
  pictureNameBuffer = startIn(folder_keys::kPictures) + "\\*.*";
  soundNameBuffer = startIn(folder_keys::kSounds) + "\\*.ogg";
  pilotNameBuffer = startIn(folder_keys::kPilots) + "\\pilot.spt";

  PreviewWindowHandle->MoveWindow(490, 530, system.previewWidth, system.previewHeight);
  return true;
}

intptr_t PilotEditor::DlgProc(Dialog& window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  switch (message) {
    case msg::kInitDialog:
      return InitDialog(window) ? 1 : 0;
    case msg::kCommand:
      Command(CommandId(wparam), CommandCode(wparam));
      return 1;
    case msg::kPaint:
      DrawStepThumbnail();
      return 0;
    case msg::kClose:
      // With unsaved changes the one question is whether to discard them.
      if (ShowMessage(&dialog->Self(),
                      HasUnsavedChanges() ? texts::T().discardToExit : texts::T().confirmExit,
                      texts::T().confirm, MbButtons::YesNo, MbIcon::Question) == MbResult::Yes) {
        // Yes gives up the unsaved work, so its recovery copy goes too; any other answer leaves
        // window and copy as they are.
        DiscardRecoveryCopy();
        dialog->Destroy();
      }
      return 1;
    case msg::kDropFiles:
      // The message carries a pointer to the dropped files in lparam. However many files it names,
      // the drop counts as one edit.
      if (lparam) AsOneEdit(0, [&] { DropFiles(*reinterpret_cast<const DroppedFiles*>(lparam)); });
      return 1;
    case msg::kDestroy:
      if (WindowSystem* windows = CurrentWindowSystem()) windows->PostQuitMessage(0);
      return 1;
    default:
      return 0;
  }
}

// Unlike the close message, this keeps unsaved work: the recovery copy is flushed to disk before
// the window goes, while a typing not yet recorded can still be taken in.
void PilotEditor::EndWithoutAsking() {
  BeforeEndingUnasked();
  // kDestroy posts the quit, as after the end command's yes.
  if (dialog) dialog->Destroy();
}

// The pointer leads into the pilot's own steps, so writing through it edits the pilot. It is null
// without a selection, and also when the list's index lies past the steps, such as index 3 with
// three steps.
AnimationStep* PilotEditor::SelectedStep() {
  const int animation = animationList.GetCurSel();
  const int step = stepList.GetCurSel();
  if (animation < 0 || animation >= PilotData::kAnimationCount || step < 0) return nullptr;
  StepSequence& steps = pilot.animations[animation];
  return step < static_cast<int>(steps.size()) ? &steps[step] : nullptr;
}

void PilotEditor::Command(int id, int code) {
  // Typing is one edit until another command comes.
  AsOneEdit(code == notify::kEditUpdate ? id : 0, [&] { HandleCommand(id, code); });
}

// The selection is read once, before the switch; a case that changes it must ask the lists again,
// as DeleteStep does.
void PilotEditor::HandleCommand(int id, int code) {
  const int animation = animationList.GetCurSel();
  const int step = stepList.GetCurSel();
  AnimationStep* selected = SelectedStep();
  switch (id) {
    case ids::kMenuOpen:
      OpenPilotCommand();
      break;
    case ids::kMenuSave:
      SavePilotCommand();
      break;
    case ids::kMenuExit:
      dialog->PostClose();
      break;
    case ids::kMenuUndo:
      Undo();
      break;
    case ids::kMenuRedo:
      Redo();
      break;
    case ids::kPictureList:
      if (code == notify::kListSelChange) DrawPictureThumbnail();
      if (code == notify::kListDblClk) AddPictureFiles();
      break;
    case ids::kSoundList:
      if (code == notify::kListSelChange) {
        int slot = soundList.GetCurSel();
        if (slot >= 0 && slot < soundCount) {
          StopAllVoices();
          sounds[slot].voice.Play(0, false);
        }
      }
      if (code == notify::kListDblClk) AddSoundFiles();
      break;
    case ids::kAnimationList:
      if (code == notify::kListSelChange) {
        // This has to come before the box is emptied. It leaves no step selected, so the update
        // raised by the empty text, which parses as 0, finds no step to write that 0 into.
        RefreshStepList(animation);
        dialog->SetItemText(ids::kDisplayTime, "");
        pictureCombo.ResetContent();
        soundCombo.ResetContent();
      }
      break;
    case ids::kStepList:
      if (code == notify::kListSelChange) {
        ShowStep(animation, step);
        DrawStepThumbnail();
      }
      break;
    case ids::kDisplayTime:
      if (code == notify::kEditUpdate && selected && !restoringHistory_) {
        int32_t value = ParseDisplayTime(dialog->GetItemText(ids::kDisplayTime, kTextBuffer));
        if (!StepHoldsWait(value)) {
          // A time the step cannot hold is refused: the box shows the step's own time again
          // (which comes back here as an update that fits).
          dialog->SetItemText(ids::kDisplayTime, std::to_string(selected->wait));
          break;
        }
        // The narrowing relies on the check above: without it, 40000 would be stored as -25536.
        selected->wait = static_cast<int16_t>(value);
        RefreshStepLine(animation, step);
      }
      break;
    case ids::kPictureCombo:
      if (code == notify::kComboSelChange && selected) {
        // The combo is a line-by-line copy of the picture list, so its index is the slot number;
        // no selection gives -1.
        selected->pic = static_cast<int8_t>(pictureCombo.GetCurSel());
        RefreshStepLine(animation, step);
        DrawStepThumbnail();
      }
      break;
    case ids::kSoundCombo:
      if (code == notify::kComboSelChange && selected) {
        selected->sound = static_cast<int8_t>(soundCombo.GetCurSel());
        RefreshStepLine(animation, step);
      }
      break;
    case ids::kNoSound:
      if (selected) {
        // With -1 the step's line loses its sound part. ShowStep also rewrites that line, through
        // the display-time update.
        selected->sound = -1;
        ShowStep(animation, step);
      }
      break;
    case ids::kAddStep:
      if (animation >= 0) AddStep(animation, step);
      break;
    case ids::kDeleteStep:
      // An animation's last remaining step cannot be deleted here.
      if (selected && stepList.GetCount() >= 2) DeleteStep(animation, step);
      break;
    case ids::kPlay:
      PlayStop(animation);
      break;
    case ids::kPilotName:
      if (code == notify::kEditUpdate && !restoringHistory_)
        pilot.name = FitTextFile(dialog->GetItemText(ids::kPilotName, kTextBuffer));
      break;
    case ids::kMessage:
      // RefreshStepList empties this box when no animation is selected; the test on animation
      // keeps that update from indexing the messages with -1.
      if (code == notify::kEditUpdate && animation >= 0 && !restoringHistory_)
        pilot.messages[animation] = FitTextFile(dialog->GetItemText(ids::kMessage, kTextBuffer));
      break;
    default:
      break;
  }
}

void PilotEditor::AddStep(int animation, int step) {
  // The new step goes behind the selected one: step 2 gives 3, and no selection (-1) gives 0, the
  // front.
  int at = step < 0 ? 0 : step + 1;
  pilot.animations[animation].Insert(at, AnimationStep{});
  RefreshStepList(animation);
  // RefreshStepList has cleared the selection. It is set before ShowStep because the display-time
  // update writes to whichever step is selected.
  stepList.SetCurSel(at);
  ShowStep(animation, at);
  DrawStepThumbnail();
}

void PilotEditor::DeleteStep(int animation, int step) {
  pilot.animations[animation].Erase(step);
  RefreshStepList(animation);
  // Erasing the last of three steps leaves index 2 without a step; ShowStep then blanks the
  // fields.
  stepList.SetCurSel(step);
  // The fields follow the selection, so they never keep showing the erased step.
  ShowStep(animation, stepList.GetCurSel());
  DrawStepThumbnail();
}

// Also silences the voices, which stopping by the button in PlayStop does not.
void PilotEditor::StopPreview() {
  previewPlaying = false;
  dialog->SetItemText(ids::kPlay, texts::T().play);
  StopAllVoices();
}

void PilotEditor::PlayStop(int animation) {
  if (previewPlaying) {
    // Stopping by the button leaves the voices that already play running.
    previewPlaying = false;
    dialog->SetItemText(ids::kPlay, texts::T().play);
    return;
  }
  // Tested only after the stop branch, so a running preview can be stopped with no animation
  // selected.
  if (animation < 0) return;
  StartPreview(animation);
  StopAllVoices();
  dialog->SetItemText(ids::kPlay, texts::T().stop);
}
