// Outside Windows the sound manager's device is OpenAL Soft's (or, in a build without it, none).
#include "sound/openal_device.h"

SoundDeviceSystem& DefaultSoundDeviceSystem() { return OpenAlSoundSystem::Default(); }
