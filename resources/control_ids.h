// Control and menu ids of the editor window: the one list the templates and every user of a
// control share.
#pragma once

namespace ids {
constexpr int kPictureBox = 1022, kStepPictureBox = 1023, kAnimationPreviewBox = 1025;
constexpr int kDisplayTime = 1006;
constexpr int kAddStep = 1038, kDeleteStep = 1039, kNoSound = 1040;
constexpr int kPictureList = 1043, kAnimationList = 1044, kPictureCombo = 1045;
constexpr int kSoundCombo = 1046, kStepList = 1047, kSoundList = 1048;
constexpr int kPlay = 1050, kPilotName = 1051, kMessage = 1052;
constexpr int kMenuSave = 40042, kMenuOpen = 40043, kMenuExit = 40045;
constexpr int kMenuUndo = 40101, kMenuRedo = 40102;
}  // namespace ids
