/*
 * Acquires the sound device, its primary buffer and that buffer's listener, each made from the one
 * before, and gives them back in reverse order. A failed step keeps the earlier ones and leaves
 * null for itself, so Shutdown can clean up after any outcome of Init. Volumes are stored as
 * percentages and converted when a voice asks for them.
 */
#include "sound/sound_manager.h"

#include <cmath>
#include <type_traits>

#include "platform/modal.h"
#include "resources/texts.h"

SoundManager& SoundManager::Instance() {
  // Trivially destructible, so it is never destroyed: sound entries destroyed at process exit
  // still find it, and find it shut down (the program's shutdown order calls Shutdown).
  static_assert(std::is_trivially_destructible_v<SoundManager>);
  static SoundManager instance;
  return instance;
}

void SoundManager::SetDeviceSystem(SoundDeviceSystem* system) { system_ = system; }

bool SoundManager::Fail(const std::string& message) {
  ShowMessage(owner_, message, texts::T().soundError, MbButtons::Ok);
  return false;
}

bool SoundManager::Init(Window* owner) {
  owner_ = owner;
  const texts::Texts& t = texts::T();
  SoundDeviceSystem& system = system_ ? *system_ : DefaultSoundDeviceSystem();
  if (!Succeeded(system.CreateDevice(&device_))) {
    // Voices take a null Device() to mean there is no sound, so no leftover value may stay here.
    device_ = nullptr;
    return Fail(t.dsCreateFailed);
  }
  if (!Succeeded(device_->SetCooperativeLevel(owner, kCooperativePriority)))
    return Fail(t.dsCooperativeFailed);
  SoundBufferDesc primary;
  primary.flags = kBufferPrimary | kBufferCtrl3D | kBufferCtrlVolume;
  if (!Succeeded(device_->CreateSoundBuffer(primary, &primary_))) {
    primary_ = nullptr;
    return Fail(t.dsPrimaryFailed);
  }
  if (!Succeeded(primary_->QueryListener(&listener_))) {
    listener_ = nullptr;
    return Fail(t.dsListenerFailed);
  }
  listener_->SetDopplerFactor(1.0f, true);
  return true;
}

void SoundManager::Shutdown() {
  if (listener_) {
    listener_->Release();
    listener_ = nullptr;
  }
  if (primary_) {
    primary_->Release();
    primary_ = nullptr;
  }
  if (device_) {
    device_->Release();
    device_ = nullptr;
  }
}

void SoundManager::SetVolume(int group, int percent) {
  if (!device_ || group < 0 || group >= kGroups) return;
  groupVolumes_[group] = percent;
}

int32_t SoundManager::PercentToVolume(int percent) {
  // A negative percentage has no logarithm; it is as silent as 0.
  if (percent <= 0) return kVolumeMin;
  // Truncation is towards zero: 50 percent gives about -3.01 and so -300, while 80 percent gives
  // about -0.97 and so 0, the same as 100.
  const double decibels =
      10.0 * std::log10(static_cast<double>(percent) * static_cast<double>(0.01f));
  return static_cast<int32_t>(std::trunc(decibels)) * 100;
}

// An unknown group is silent, and so is a known one until SetVolume stores a percentage, since the
// array starts at zero.
int32_t SoundManager::GroupVolume(int group) const {
  if (group < 0 || group >= kGroups) return kVolumeMin;
  return PercentToVolume(groupVolumes_[group]);
}
