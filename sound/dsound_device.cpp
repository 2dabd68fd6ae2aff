/*
 * Implements the sound device layer on DirectSound. DirectSoundSystem creates a device, the device
 * creates or duplicates buffers, and each buffer forwards calls to its COM object and turns the
 * HRESULT into a SoundResult. The device keeps a set of its buffers; a buffer leaves it when its
 * last reference is released or when the device itself is released. The 3D and listener calls work
 * only after the matching Query call has succeeded.
 */
#include "sound/dsound_device.h"

#include <windows.h>
// windows.h first: dsound.h needs its types.
#include <dsound.h>

#include <memory>
#include <set>

#include "platform/window.h"

namespace {

// The layer's flags, formats and lock flags are DirectSound's own values.
static_assert(kBufferPrimary == DSBCAPS_PRIMARYBUFFER && kBufferCtrl3D == DSBCAPS_CTRL3D &&
              kBufferCtrlVolume == DSBCAPS_CTRLVOLUME &&
              kBufferGlobalFocus == DSBCAPS_GLOBALFOCUS &&
              kBufferGetCurrentPosition2 == DSBCAPS_GETCURRENTPOSITION2 &&
              kBufferLocDefer == DSBCAPS_LOCDEFER && kCooperativePriority == DSSCL_PRIORITY &&
              kPlayLooping == DSBPLAY_LOOPING && kVolumeMin == DSBVOLUME_MIN &&
              kVolumeMax == DSBVOLUME_MAX);
// CreateSoundBuffer passes a WaveFormat to DirectSound through a pointer cast, so a change in its
// size has to stop the build here.
static_assert(sizeof(WaveFormat) == sizeof(WAVEFORMATEX));

// Every success code counts as Ok, not only S_OK. A lost buffer is kept apart from other failures
// because the caller can answer it with Restore and write the data again.
SoundResult ResultOf(HRESULT result) {
  if (SUCCEEDED(result)) return SoundResult::Ok;
  return result == DSERR_BUFFERLOST ? SoundResult::BufferLost : SoundResult::Failed;
}

// Takes the pointer by reference to null it, so a second call on the same pointer does nothing.
template <class Interface>
void ReleaseCom(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

class DirectSoundDevice;

// One DirectSound buffer (the primary one or a secondary one) behind every interface the
// layer asks of it; each interface handed out is one more reference to this object.
class DirectSoundBuffer final : public SoundBuffer, public Sound3DBuffer, public SoundListener {
 public:
  // Takes over the caller's COM reference to buffer; the destructor gives it back.
  DirectSoundBuffer(DirectSoundDevice& device, IDirectSoundBuffer* buffer, uint32_t flags)
      : device_(device), buffer_(buffer), flags_(flags) {}
  ~DirectSoundBuffer() override {
    // An interface obtained through QueryInterface carries its own COM reference, so each of the
    // three needs its own Release.
    ReleaseCom(listener_);
    ReleaseCom(buffer3D_);
    ReleaseCom(buffer_);
  }

  IDirectSoundBuffer* Com() const { return buffer_; }
  uint32_t Flags() const { return flags_; }
  bool IsPrimary() const { return flags_ & kBufferPrimary; }

  // No COM query is made: the calls on the interface handed out go through buffer_ as before. Only
  // the count grows, so the caller owes one more Release.
  SoundResult QueryBuffer8(SoundBuffer** out) override {
    *out = nullptr;
    if (IsPrimary()) return SoundResult::Failed;
    ++refs_;
    *out = this;
    return SoundResult::Ok;
  }
  SoundResult Query3DBuffer(Sound3DBuffer** out) override {
    *out = nullptr;
    // The primary test comes first, so a primary buffer is never asked for the 3D interface.
    // Success also fills buffer3D_, which SetPosition depends on.
    if (IsPrimary() || !Interface(IID_IDirectSound3DBuffer, buffer3D_)) return SoundResult::Failed;
    ++refs_;
    *out = this;
    return SoundResult::Ok;
  }
  SoundResult QueryListener(SoundListener** out) override {
    *out = nullptr;
    if (!IsPrimary() || !Interface(IID_IDirectSound3DListener, listener_))
      return SoundResult::Failed;
    ++refs_;
    *out = this;
    return SoundResult::Ok;
  }
  SoundResult Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                   void** region2, uint32_t* bytes2, uint32_t flags) override {
    // DWORD is a different type from uint32_t, though equally wide on Windows, so the byte counts
    // pass through locals.
    DWORD first = 0, second = 0;
    const SoundResult result = ResultOf(
        buffer_->Lock(offset, bytes, region1, &first, region2, &second, static_cast<DWORD>(flags)));
    *bytes1 = first;
    *bytes2 = second;
    return result;
  }
  SoundResult Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) override {
    return ResultOf(buffer_->Unlock(region1, bytes1, region2, bytes2));
  }
  SoundResult SetVolume(int32_t volume) override { return ResultOf(buffer_->SetVolume(volume)); }
  SoundResult SetCurrentPosition(uint32_t bytes) override {
    return ResultOf(buffer_->SetCurrentPosition(bytes));
  }
  SoundResult Play(uint32_t reserved, uint32_t priority, uint32_t flags) override {
    return ResultOf(buffer_->Play(reserved, priority, flags));
  }
  SoundResult Restore() override { return ResultOf(buffer_->Restore()); }
  SoundResult Stop() override { return ResultOf(buffer_->Stop()); }
  SoundResult SetPosition(float x, float y, float z, bool immediate) override {
    if (!buffer3D_) return SoundResult::Failed;
    return ResultOf(buffer3D_->SetPosition(x, y, z, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
  }
  SoundResult SetDopplerFactor(float factor, bool immediate) override {
    if (!listener_) return SoundResult::Failed;
    return ResultOf(
        listener_->SetDopplerFactor(factor, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
  }
  // Defined after DirectSoundDevice, because it calls Destroy and needs the complete class.
  void Release() override;

 private:
  // The buffer's further DirectSound interface, asked for once.
  template <class Com>
  bool Interface(REFIID id, Com*& held) {
    // The pointer, not the HRESULT, decides the outcome. After a failure held is still null, so
    // the next call asks again.
    if (!held) buffer_->QueryInterface(id, reinterpret_cast<void**>(&held));
    return held != nullptr;
  }

  DirectSoundDevice& device_;
  IDirectSoundBuffer* buffer_;
  IDirectSound3DBuffer* buffer3D_ = nullptr;
  IDirectSound3DListener* listener_ = nullptr;
  uint32_t flags_;
  // Counts the layer's references, separately from COM's own counts; the first belongs to whoever
  // created the buffer.
  int refs_ = 1;
};

// Owns the DirectSound object and every wrapper in buffers_. Callers hold counted references to
// buffers, but none of those outlives the device.
class DirectSoundDevice final : public SoundDevice {
 public:
  explicit DirectSoundDevice(IDirectSound8* sound) : sound_(sound) {}

  SoundResult SetCooperativeLevel(Window* owner, uint32_t level) override {
    // A window of the program; without one, the desktop stands in (sound is then heard
    // whichever window is active, as with kBufferGlobalFocus).
    HWND window = owner ? reinterpret_cast<HWND>(owner->NativeHandle()) : nullptr;
    // Reached for a null owner and also for an owner whose native handle is null.
    if (!window) window = ::GetDesktopWindow();
    return ResultOf(sound_->SetCooperativeLevel(window, level));
  }
  SoundResult CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) override {
    *out = nullptr;
    DSBUFFERDESC described{};
    // DirectSound checks dwSize to tell which form of the structure it was given; the fields not
    // set below stay zero.
    described.dwSize = sizeof described;
    described.dwFlags = desc.flags;
    described.dwBufferBytes = desc.bufferBytes;
    // The layouts are one (checked above); DirectSound only reads it.
    described.lpwfxFormat = reinterpret_cast<WAVEFORMATEX*>(const_cast<WaveFormat*>(desc.format));
    IDirectSoundBuffer* made = nullptr;
    const SoundResult result = ResultOf(sound_->CreateSoundBuffer(&described, &made, nullptr));
    if (!Succeeded(result)) return result;
    *out = Adopt(made, desc.flags);
    return SoundResult::Ok;
  }
  SoundResult DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) override {
    *out = nullptr;
    // The cast is unchecked: original must be a non-null buffer made by this layer's DirectSound
    // device.
    auto* from = static_cast<DirectSoundBuffer*>(original);
    IDirectSoundBuffer* made = nullptr;
    const SoundResult result = ResultOf(sound_->DuplicateSoundBuffer(from->Com(), &made));
    if (!Succeeded(result)) return result;
    *out = Adopt(made, from->Flags());
    return SoundResult::Ok;
  }
  // The device ends every buffer still alive with it.
  void Release() override {
    while (!buffers_.empty()) Destroy(*buffers_.begin());
    // The buffers go first, while the DirectSound object they came from still exists. Pointers to
    // them dangle from here on, whatever their counts were, so callers must release or drop them
    // before this call.
    ReleaseCom(sound_);
    delete this;
  }
  void Destroy(DirectSoundBuffer* buffer) {
    // Erased before the delete, so the set never holds a dead pointer and the loop in Release
    // moves on to the next buffer.
    buffers_.erase(buffer);
    delete buffer;
  }

 private:
  DirectSoundBuffer* Adopt(IDirectSoundBuffer* made, uint32_t flags) {
    auto* buffer = new DirectSoundBuffer(*this, made, flags);
    buffers_.insert(buffer);
    return buffer;
  }

  IDirectSound8* sound_;
  std::set<DirectSoundBuffer*> buffers_;
};

// A new buffer has refs_ 1; QueryBuffer8 makes it 2 and Query3DBuffer 3, so the third Release
// destroys it. Destroy deletes this object, so nothing may touch a member afterwards.
void DirectSoundBuffer::Release() {
  if (--refs_ == 0) device_.Destroy(this);
}

}  // namespace

DirectSoundSystem& DirectSoundSystem::Default() {
  // Held by pointer and never deleted, so it can still be used while other static objects are
  // destroyed at exit.
  static DirectSoundSystem* const system = new DirectSoundSystem();
  return *system;
}

SoundResult DirectSoundSystem::CreateDevice(SoundDevice** out) {
  *out = nullptr;
  IDirectSound8* sound = nullptr;
  // The first null selects the default playback device. On failure the caller's pointer has
  // already been set to null.
  if (FAILED(::DirectSoundCreate8(nullptr, &sound, nullptr)) || !sound) return SoundResult::Failed;
  *out = new DirectSoundDevice(sound);
  return SoundResult::Ok;
}

// sound/default_sound_system.cpp defines the same function for other platforms, so a program can
// link only one of the two.
SoundDeviceSystem& DefaultSoundDeviceSystem() { return DirectSoundSystem::Default(); }
