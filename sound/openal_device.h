// The sound device layer over OpenAL Soft: a buffer is a source, a duplicate is one more
// source on the same OpenAL buffer, and the sound data is uploaded from a staging area when a
// lock is given back. OpenAL keeps its own copy, so the staging area lives only from a Lock to
// its Unlock and the samples are held once; as OpenAL gives nothing back, a buffer locked
// again starts from silence outside what is written. A mono buffer without 3D is uploaded as
// two equal channels (HeldSoundBytes counts it so).
#pragma once

#include <cstdint>

#include "sound/sound_device.h"

class OpenAlDevice;

class OpenAlSoundSystem : public SoundDeviceSystem {
 public:
  enum class Output {
    DefaultDevice,  // the system's default output; fails without a sound card
    Loopback,       // mixes into memory on request (Render), stereo float
  };

  static constexpr int kLoopbackRate = 44100;

  // loopbackRate: samples per second of the loopback mix (a video's audio wants 48 kHz).
  explicit OpenAlSoundSystem(Output output = Output::DefaultDevice,
                             int loopbackRate = kLoopbackRate);
  ~OpenAlSoundSystem() override;

  // The one the sound manager uses unless told otherwise; never destroyed.
  static OpenAlSoundSystem& Default();

  SoundResult CreateDevice(SoundDevice** out) override;

  int LoopbackRate() const { return loopbackRate_; }
  // Loopback only: mixes the next frames of the live device into interleaved stereo samples,
  // clipped to full scale (-1 to 1) as a sound card clips them.
  bool Render(float* stereo, int frames);
  // Bytes of the staging areas of the live device's buffers: 0 unless a lock is out.
  uint64_t StagedBytes() const;
  // The most StagedBytes has been since the live device started.
  uint64_t PeakStagedBytes() const;

 private:
  friend class OpenAlDevice;
  Output output_;
  int loopbackRate_;
  OpenAlDevice* live_ = nullptr;
};
