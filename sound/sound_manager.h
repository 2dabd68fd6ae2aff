// The process-wide sound device: device, primary buffer with its 3D listener, and the volume
// percentages of the ten volume groups.
#pragma once

#include <cstdint>
#include <string>

#include "sound/sound_device.h"

class Window;

class SoundManager {
 public:
  static constexpr int kGroups = 10;

  // Created on first use and never destroyed, so voices destroyed at process exit still find
  // it. Programs shut it down explicitly in their shutdown order (after the graphics device);
  // voices of a shut-down manager make no device calls.
  static SoundManager& Instance();
  ~SoundManager() = default;  // trivial: never run at exit, see Instance

  // Opens the default device; on failure shows its message (owned by owner) and returns
  // false, keeping what was made until Shutdown.
  bool Init(Window* owner);
  // Releases listener, primary buffer and device; harmless when repeated.
  void Shutdown();
  // Only while there is a device; groups outside 0 to 9 are ignored.
  void SetVolume(int group, int percent);

  // The volume a voice of this group plays at, in hundredths of a decibel.
  int32_t GroupVolume(int group) const;
  // Percent to hundredths of a decibel: -10000 for 0, whole decibels otherwise.
  static int32_t PercentToVolume(int percent);

  SoundDevice* Device() const { return device_; }
  Window* Owner() const { return owner_; }

  // Where Init takes its device from; null restores the default (OpenAL Soft). Tests install
  // a TestSoundSystem here; change it only while there is no device.
  void SetDeviceSystem(SoundDeviceSystem* system);

 private:
  SoundManager() = default;
  bool Fail(const std::string& message);

  Window* owner_ = nullptr;
  SoundDevice* device_ = nullptr;
  SoundBuffer* primary_ = nullptr;
  int32_t groupVolumes_[kGroups] = {};
  SoundListener* listener_ = nullptr;
  SoundDeviceSystem* system_ = nullptr;
};
