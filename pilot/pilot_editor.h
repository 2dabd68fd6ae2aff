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
  // The Delete key of the picture and sound lists, seen before the list handles it.
  void PictureListKey(int virtualKey);
  void SoundListKey(int virtualKey);

  // Name buffers of the three open-file uses; each next use starts from the last choice.
  std::string pictureNameBuffer;
  std::string soundNameBuffer;
  std::string pilotNameBuffer;

 private:
  bool InitDialog(Dialog& window);
  void Command(int id, int code);
  void AddStep(int animation, int step);
  void DeleteStep(int animation, int step);
  void PlayStop(int animation);
  void AddFiles(ListBoxControl& list, std::string& nameBuffer, const std::string& title,
                std::vector<std::pair<std::string, std::string>> filters,
                const std::function<void(int slot, const std::string& folder,
                                         const std::string& name)>& fill);

 public:
  // ==== End of editor window operations ==================================================

 private:
  PilotEditor() = default;
};
