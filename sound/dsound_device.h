// The sound device layer over DirectSound, Windows' own: the layer's calls are DirectSound's,
// so each object here holds the DirectSound object it stands for and passes the calls on.
#pragma once

#include "sound/sound_device.h"

class DirectSoundSystem : public SoundDeviceSystem {
 public:
  // The one the sound manager uses on Windows; never destroyed.
  static DirectSoundSystem& Default();
  // The default output device; fails (as on a machine without a sound card) when Windows has
  // none to give.
  SoundResult CreateDevice(SoundDevice** out) override;
};
