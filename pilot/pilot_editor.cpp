/*
 * Creates the one editor object and its slot arrays, which are allocated once and later emptied in
 * place.
 */
#include "pilot/pilot_editor.h"

PilotEditor& PilotEditor::Instance() {
  static PilotEditor editor;
  return editor;
}

void PilotEditor::CreatePictureSlots(int count) {
  if (pictures || count <= 0) return;
  pictures = std::make_unique<PictureEntry[]>(static_cast<size_t>(count));
  // Set only together with the array, so ClearPilot's loop does nothing before the slots exist.
  pictureCount = count;
}

void PilotEditor::CreateSoundSlots(int count) {
  if (sounds || count <= 0) return;
  sounds = std::make_unique<SoundEntry[]>(static_cast<size_t>(count));
  soundCount = count;
}

void PilotEditor::ClearPilot() {
  for (int i = 0; i < pictureCount; ++i) pictures[i].Clear();
  for (int i = 0; i < soundCount; ++i) sounds[i].Clear();
  pilot.Reset();
}

void PilotEditor::StartPreview(int animation) {
  previewAnimation = animation;
  previewPlaying = true;
  previewFramesLeft = 0;
  // One step on from -1 is step 0.
  previewStep = -1;
  previewPicture = 0;
  previewSound = 0;
}
