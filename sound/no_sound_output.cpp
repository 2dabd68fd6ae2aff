// A build without OpenAL Soft: the same sound system, whose every device fails, as on a
// machine without a sound card; a loopback mix cannot be made either.
#include "sound/openal_device.h"

OpenAlSoundSystem::OpenAlSoundSystem(Output output, int loopbackRate)
    : output_(output), loopbackRate_(loopbackRate) {}

OpenAlSoundSystem::~OpenAlSoundSystem() = default;

OpenAlSoundSystem& OpenAlSoundSystem::Default() {
  static OpenAlSoundSystem* const system = new OpenAlSoundSystem();
  return *system;
}

SoundResult OpenAlSoundSystem::CreateDevice(SoundDevice** out) {
  *out = nullptr;
  return SoundResult::Failed;
}

bool OpenAlSoundSystem::Render(float*, int) { return false; }

uint64_t OpenAlSoundSystem::StagedBytes() const { return 0; }
