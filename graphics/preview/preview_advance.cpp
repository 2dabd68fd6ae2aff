#include "graphics/preview/preview_advance.h"

#include "pilot/pilot_editor.h"
#include "resources/control_ids.h"
#include "resources/texts.h"

void AdvancePreview(PilotEditor& editor) {
  if (!editor.previewPlaying) return;
  if (--editor.previewFramesLeft > 0) return;
  const auto& steps = editor.pilot.animations[editor.previewAnimation];
  // Steps of display time 0 or less pass in the frame they begin, so several may start here.
  while (editor.previewFramesLeft <= 0) {
    ++editor.previewStep;
    if (editor.previewStep >= static_cast<int>(steps.size())) {
      editor.previewPlaying = false;
      if (editor.dialog) editor.dialog->SetItemText(ids::kPlay, texts::T().play);
      return;
    }
    const AnimationStep& step = steps[editor.previewStep];
    editor.previewFramesLeft = FramesShown(step);
    editor.previewPicture = step.pic;
    editor.previewSound = step.sound;
    // Only a real slot is played; a stored value past the last slot starts nothing.
    if (editor.previewSound >= 0 && editor.previewSound < editor.soundCount)
      editor.sounds[editor.previewSound].voice.Play(0, false);
  }
}
