#include "sound/sound_device.h"

namespace {

// A build without a sound library: every device fails, as without a sound card.
class NoSoundOutput : public SoundDeviceSystem {
 public:
  SoundResult CreateDevice(SoundDevice** out) override {
    *out = nullptr;
    return SoundResult::Failed;
  }
};

}  // namespace

SoundDeviceSystem& DefaultSoundDeviceSystem() {
  static NoSoundOutput* const system = new NoSoundOutput();
  return *system;
}
