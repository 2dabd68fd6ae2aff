// The sound device layer: the few operations the voices need from a mixing device, shaped
// like the classic "device, primary buffer with 3D listener, secondary buffers" model.
// Objects are reference counted: every Create/Duplicate/Query hands out one reference that
// its holder gives back with Release. Releasing the device's last reference ends every
// buffer, listener and 3D buffer made from it; references still held then are dead and must
// be dropped without any call.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

class Window;

enum class SoundResult {
  Ok,
  Failed,
  BufferLost,  // the buffer's memory was taken away; Restore before it can play again
};

inline bool Succeeded(SoundResult result) { return result == SoundResult::Ok; }

// The 18-byte wave format block, laid out exactly as in a RIFF "fmt " chunk (little-endian).
#pragma pack(push, 1)
struct WaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 18);
static_assert(std::endian::native == std::endian::little, "wave images are read in place");

constexpr uint16_t kWaveFormatPcm = 1;

// Buffer description flags.
constexpr uint32_t kBufferPrimary = 0x00000001;
constexpr uint32_t kBufferCtrl3D = 0x00000010;
constexpr uint32_t kBufferCtrlVolume = 0x00000080;
constexpr uint32_t kBufferGlobalFocus = 0x00008000;
constexpr uint32_t kBufferGetCurrentPosition2 = 0x00010000;
constexpr uint32_t kBufferLocDefer = 0x00040000;

constexpr uint32_t kCooperativePriority = 2;
constexpr uint32_t kPlayLooping = 1;
constexpr int32_t kVolumeMin = -10000;  // silence, in hundredths of a decibel
constexpr int32_t kVolumeMax = 0;

struct SoundBufferDesc {
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;            // 0 for the primary buffer; refused for any other
  const WaveFormat* format = nullptr;  // none for the primary buffer
};

class SoundListener {
 public:
  virtual SoundResult SetDopplerFactor(float factor, bool immediate) = 0;
  virtual void Release() = 0;

 protected:
  virtual ~SoundListener() = default;
};

class Sound3DBuffer {
 public:
  virtual SoundResult SetPosition(float x, float y, float z, bool immediate) = 0;
  virtual void Release() = 0;

 protected:
  virtual ~Sound3DBuffer() = default;
};

class SoundBuffer {
 public:
  // Further interfaces of the same buffer, each one more reference.
  virtual SoundResult QueryBuffer8(SoundBuffer** out) = 0;
  virtual SoundResult Query3DBuffer(Sound3DBuffer** out) = 0;  // needs kBufferCtrl3D
  virtual SoundResult QueryListener(SoundListener** out) = 0;  // the primary buffer's
  // Up to two writable regions (the second when the range wraps past the end); nothing is
  // heard of what is written before the matching Unlock.
  virtual SoundResult Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                           void** region2, uint32_t* bytes2, uint32_t flags) = 0;
  virtual SoundResult Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) = 0;
  // The whole buffer's data (bytes: its size) in one call, for a device that copies what it
  // is given into storage of its own: a Lock there needs a staging area and a second copy.
  // Nothing (and nothing done) where a Lock writes into the buffer itself; the caller locks.
  virtual std::optional<SoundResult> WriteWhole(const void* /*data*/, uint32_t /*bytes*/) {
    return std::nullopt;
  }
  virtual SoundResult SetVolume(int32_t volume) = 0;  // kVolumeMin to kVolumeMax
  virtual SoundResult SetCurrentPosition(uint32_t bytes) = 0;
  // Starts at the current position; a buffer that is playing goes on playing.
  virtual SoundResult Play(uint32_t reserved, uint32_t priority, uint32_t flags) = 0;
  virtual SoundResult Restore() = 0;
  virtual SoundResult Stop() = 0;  // keeps the position
  virtual void Release() = 0;

 protected:
  virtual ~SoundBuffer() = default;
};

class SoundDevice {
 public:
  virtual SoundResult SetCooperativeLevel(Window* owner, uint32_t level) = 0;
  virtual SoundResult CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) = 0;
  // A new buffer that plays the sound data of the original (shared, not copied).
  virtual SoundResult DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) = 0;
  virtual void Release() = 0;

 protected:
  virtual ~SoundDevice() = default;
};

// Where devices come from: the real mixer, or a stand-in for tests.
class SoundDeviceSystem {
 public:
  virtual ~SoundDeviceSystem() = default;
  // The default output device.
  virtual SoundResult CreateDevice(SoundDevice** out) = 0;
};

// The one the sound manager uses unless told otherwise: DirectSound on Windows
// (dsound_device.cpp); elsewhere OpenAL Soft (openal_device.cpp), or, in a build without it,
// none that makes a device (no_sound_output.cpp), as on a machine without a sound card. Never
// destroyed.
SoundDeviceSystem& DefaultSoundDeviceSystem();
