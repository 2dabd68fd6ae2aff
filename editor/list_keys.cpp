// The Delete key of the picture and sound lists empties the selected slot.
#include "pilot/pilot_editor.h"
#include "platform/dialog.h"

void PilotEditor::PictureListKey(int virtualKey) {
  AsOneEdit(0, [&] { PictureListDelete(virtualKey); });
}

void PilotEditor::SoundListKey(int virtualKey) {
  AsOneEdit(0, [&] { SoundListDelete(virtualKey); });
}

void PilotEditor::PictureListDelete(int virtualKey) {
  int slot = pictureList.GetCurSel();
  // Other keys, no selection and a line without a slot all leave the pilot unchanged.
  if (virtualKey != kVirtualKeyDelete || slot < 0 || slot >= pictureCount) return;
  pictures[slot].Clear();
  RefreshPictureList();
  // The refresh empties and refills the list, so the slot has to be selected again.
  pictureList.SetCurSel(slot);
  DrawPictureThumbnail();
  DrawStepThumbnail();
  // Comes after the list refresh, because the combos copy their lines from the list.
  RefreshStepCombos();
}

void PilotEditor::SoundListDelete(int virtualKey) {
  int slot = soundList.GetCurSel();
  if (virtualKey != kVirtualKeyDelete || slot < 0 || slot >= soundCount) return;
  sounds[slot].Clear();
  RefreshSoundList();
  soundList.SetCurSel(slot);
  RefreshStepCombos();
}
