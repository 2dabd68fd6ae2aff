#include "sound/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace {

// Zeroed memory that the system hands out untouched when it is large (calloc maps fresh
// pages), so only what is written takes room.
struct FreeBlock {
  void operator()(uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t[], FreeBlock>;
Block ZeroedBlock(size_t bytes) { return Block(static_cast<uint8_t*>(std::calloc(bytes, 1))); }

// Sound data shared by a buffer and its duplicates. OpenAL keeps the samples; the staging
// area exists only from a Lock to the Unlock that uploads it.
struct SharedPcm {
  ~SharedPcm() {
    if (buffer) alDeleteBuffers(1, &buffer);
  }
  ALuint buffer = 0;
  WaveFormat format{};
  uint32_t size = 0;  // bytes of sound data, as the buffer was described
  Block staging;      // while locked: what is written through Lock, silence elsewhere
  int locks = 0;      // Locks not yet given back by their Unlock
  bool uploaded = false;
  std::vector<ALuint> sources;  // every source that plays it
};

uint32_t FrameBytes(const WaveFormat& format) {
  return static_cast<uint32_t>(format.channels) * (format.bitsPerSample / 8);
}

bool Playable(const WaveFormat* format) {
  return format && format->formatTag == kWaveFormatPcm &&
         (format->channels == 1 || format->channels == 2) &&
         (format->bitsPerSample == 8 || format->bitsPerSample == 16) && format->samplesPerSec > 0;
}

// OpenAL takes sizes as ALsizei; a mono clip played without 3D is uploaded twice its size.
bool Uploadable(uint32_t bytes, const WaveFormat& format, bool is3D) {
  const uint64_t uploaded = uint64_t{bytes} * (format.channels == 1 && !is3D ? 2 : 1);
  return uploaded <= uint64_t(std::numeric_limits<ALsizei>::max());
}

}  // namespace

class OpenAlBuffer final : public SoundBuffer, public Sound3DBuffer, public SoundListener {
 public:
  OpenAlBuffer(OpenAlDevice& device, uint32_t flags) : device_(device), flags_(flags) {}
  ~OpenAlBuffer() override;

  bool IsPrimary() const { return flags_ & kBufferPrimary; }
  bool Is3D() const { return flags_ & kBufferCtrl3D; }

  // A secondary buffer: one source, and the sound data (new, or the original's).
  bool Open(std::shared_ptr<SharedPcm> pcm);

  SoundResult QueryBuffer8(SoundBuffer** out) override {
    return Query(!IsPrimary(), static_cast<SoundBuffer*>(this), out);
  }
  SoundResult Query3DBuffer(Sound3DBuffer** out) override {
    return Query(!IsPrimary() && Is3D(), static_cast<Sound3DBuffer*>(this), out);
  }
  SoundResult QueryListener(SoundListener** out) override {
    return Query(IsPrimary() && Is3D(), static_cast<SoundListener*>(this), out);
  }
  SoundResult Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                   void** region2, uint32_t* bytes2, uint32_t flags) override;
  SoundResult Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) override;
  std::optional<SoundResult> WriteWhole(const void* data, uint32_t bytes) override;
  SoundResult SetVolume(int32_t volume) override;
  SoundResult SetCurrentPosition(uint32_t bytes) override;
  SoundResult Play(uint32_t reserved, uint32_t priority, uint32_t flags) override;
  SoundResult Restore() override { return SoundResult::Ok; }  // OpenAL never takes data away
  SoundResult Stop() override;
  SoundResult SetPosition(float x, float y, float z, bool immediate) override;
  SoundResult SetDopplerFactor(float factor, bool immediate) override;
  void Release() override;

  const std::shared_ptr<SharedPcm>& Pcm() const { return pcm_; }
  uint32_t Flags() const { return flags_; }

 private:
  template <class Interface>
  SoundResult Query(bool available, Interface* self, Interface** out) {
    *out = nullptr;
    if (!available) return SoundResult::Failed;
    ++refs_;
    *out = self;
    return SoundResult::Ok;
  }
  bool Upload(const uint8_t* samples = nullptr);
  void DropStaging();

  OpenAlDevice& device_;
  uint32_t flags_;
  int refs_ = 1;
  ALuint source_ = 0;
  std::shared_ptr<SharedPcm> pcm_;
};

class OpenAlDevice final : public SoundDevice {
 public:
  OpenAlDevice(OpenAlSoundSystem& system, ALCdevice* device, ALCcontext* context)
      : system_(&system), device_(device), context_(context) {
    system_->live_ = this;
  }

  SoundResult SetCooperativeLevel(Window*, uint32_t) override { return SoundResult::Ok; }

  SoundResult CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) override {
    *out = nullptr;
    auto made = std::make_unique<OpenAlBuffer>(*this, desc.flags);
    if (!made->IsPrimary()) {
      if (desc.bufferBytes == 0 || !Playable(desc.format) ||
          !Uploadable(desc.bufferBytes, *desc.format, made->Is3D()))
        return SoundResult::Failed;
      auto pcm = std::make_shared<SharedPcm>();
      pcm->format = *desc.format;
      pcm->size = desc.bufferBytes;
      if (!made->Open(std::move(pcm))) return SoundResult::Failed;
    }
    *out = Adopt(std::move(made));
    return SoundResult::Ok;
  }

  SoundResult DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) override {
    *out = nullptr;
    auto* source = static_cast<OpenAlBuffer*>(original);
    if (source->IsPrimary()) return SoundResult::Failed;
    auto made = std::make_unique<OpenAlBuffer>(*this, source->Flags());
    if (!made->Open(source->Pcm())) return SoundResult::Failed;
    *out = Adopt(std::move(made));
    return SoundResult::Ok;
  }

  // The device ends every buffer still alive with it.
  void Release() override {
    while (!buffers_.empty()) Destroy(*buffers_.begin());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    if (system_) system_->live_ = nullptr;
    delete this;
  }

  void Destroy(OpenAlBuffer* buffer) {
    buffers_.erase(buffer);
    delete buffer;
  }

  ALCdevice* Handle() const { return device_; }
  // Bytes of every staging area alive, and the most there have been at once.
  uint64_t staged = 0;
  uint64_t stagedPeak = 0;
  void AddStaged(uint64_t bytes) {
    staged += bytes;
    stagedPeak = std::max(stagedPeak, staged);
  }

 private:
  OpenAlBuffer* Adopt(std::unique_ptr<OpenAlBuffer> buffer) {
    buffers_.insert(buffer.get());
    return buffer.release();
  }

  friend class OpenAlSoundSystem;
  OpenAlSoundSystem* system_;  // null once the system is gone
  ALCdevice* device_;
  ALCcontext* context_;
  std::set<OpenAlBuffer*> buffers_;
};

// ---- buffers

bool OpenAlBuffer::Open(std::shared_ptr<SharedPcm> pcm) {
  alGetError();
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    source_ = 0;
    return false;
  }
  if (!pcm->buffer) {
    alGenBuffers(1, &pcm->buffer);
    if (alGetError() != AL_NO_ERROR) {
      pcm->buffer = 0;
      return false;
    }
  }
  if (!Is3D()) {
    // Played as is, centred: no distance, no panning; stereo data goes straight to the
    // output's left and right (mono clips are uploaded as two equal channels for this).
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  }
  if (pcm->uploaded) alSourcei(source_, AL_BUFFER, static_cast<ALint>(pcm->buffer));
  pcm->sources.push_back(source_);
  pcm_ = std::move(pcm);
  return alGetError() == AL_NO_ERROR;
}

OpenAlBuffer::~OpenAlBuffer() {
  if (pcm_ && pcm_.use_count() == 1) {
    pcm_->locks = 0;
    DropStaging();
  }
  if (source_) {
    alSourceStop(source_);
    alDeleteSources(1, &source_);
    if (pcm_) std::erase(pcm_->sources, source_);
  }
  // The last source gone, the shared data goes with pcm_.
}

void OpenAlBuffer::Release() {
  if (--refs_ == 0) device_.Destroy(this);
}

SoundResult OpenAlBuffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                               void** region2, uint32_t* bytes2, uint32_t) {
  *region1 = *region2 = nullptr;
  *bytes1 = *bytes2 = 0;
  if (!pcm_) return SoundResult::Failed;
  SharedPcm& pcm = *pcm_;
  const uint32_t size = pcm.size;
  if (offset >= size || bytes > size || bytes == 0) return SoundResult::Failed;
  if (!pcm.staging) {
    // OpenAL gives nothing back of what it holds: a buffer locked again starts from silence.
    pcm.staging = ZeroedBlock(size);
    if (!pcm.staging) return SoundResult::Failed;
    device_.AddStaged(size);
  }
  ++pcm.locks;
  *region1 = pcm.staging.get() + offset;
  *bytes1 = std::min(bytes, size - offset);
  if (bytes > *bytes1) {  // wraps to the start
    *region2 = pcm.staging.get();
    *bytes2 = bytes - *bytes1;
  }
  return SoundResult::Ok;
}

SoundResult OpenAlBuffer::Unlock(void*, uint32_t, void*, uint32_t) {
  if (!pcm_) return SoundResult::Failed;
  if (pcm_->locks > 0) --pcm_->locks;
  return Upload() ? SoundResult::Ok : SoundResult::Failed;
}

// Only once every lock is given back: a region handed out stays writable until its Unlock.
void OpenAlBuffer::DropStaging() {
  if (!pcm_->staging || pcm_->locks > 0) return;
  pcm_->staging.reset();
  device_.staged -= pcm_->size;
}

// OpenAL copies what it is given: the data goes to it straight from the caller, with no
// staging area. A lock still out keeps the Lock path, whose Unlock uploads what it holds.
std::optional<SoundResult> OpenAlBuffer::WriteWhole(const void* data, uint32_t bytes) {
  if (!pcm_ || pcm_->locks > 0) return std::nullopt;
  if (bytes != pcm_->size || !data) return SoundResult::Failed;
  return Upload(static_cast<const uint8_t*>(data)) ? SoundResult::Ok : SoundResult::Failed;
}

// OpenAL refuses new data while a source holds the buffer: detach every source of the shared
// data, upload, attach again. OpenAL copies the data, so the staging area goes (unless a lock
// is still out), whether the upload succeeded or not: the samples are held once. The samples
// are the staging area's unless given; without either (never locked, or played before a
// lock) the buffer holds silence.
bool OpenAlBuffer::Upload(const uint8_t* samples) {
  SharedPcm& pcm = *pcm_;
  for (ALuint source : pcm.sources) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
  }
  const WaveFormat& format = pcm.format;
  const uint32_t frameBytes = FrameBytes(format);
  const uint32_t frames = pcm.size / frameBytes;
  const bool eightBit = format.bitsPerSample == 8;
  if (!samples) {
    if (!pcm.staging) {
      pcm.staging = ZeroedBlock(pcm.size);
      if (!pcm.staging) return false;
      device_.AddStaged(pcm.size);
    }
    samples = pcm.staging.get();
  }
  Block doubled;
  const void* data = samples;
  ALsizei size = static_cast<ALsizei>(frames * frameBytes);
  ALenum alFormat = eightBit ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  if (format.channels == 2) {
    alFormat = eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  } else if (!Is3D()) {
    // A centred mono source would reach each side 4.5 dB down; as two equal channels it is
    // heard at its full level on both. The mono data goes before OpenAL copies the doubled.
    const uint32_t sampleBytes = frameBytes;
    doubled = ZeroedBlock(static_cast<size_t>(frames) * sampleBytes * 2);
    if (!doubled) {
      DropStaging();
      return false;
    }
    for (uint32_t i = 0; i < frames; ++i) {
      const uint8_t* from = samples + static_cast<size_t>(i) * sampleBytes;
      uint8_t* to = doubled.get() + static_cast<size_t>(i) * sampleBytes * 2;
      std::copy(from, from + sampleBytes, to);
      std::copy(from, from + sampleBytes, to + sampleBytes);
    }
    DropStaging();
    data = doubled.get();
    size *= 2;
    alFormat = eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  }
  alGetError();
  alBufferData(pcm.buffer, alFormat, data, size, static_cast<ALsizei>(format.samplesPerSec));
  const bool ok = alGetError() == AL_NO_ERROR;
  DropStaging();
  pcm.uploaded = ok;
  if (ok)
    for (ALuint source : pcm.sources) alSourcei(source, AL_BUFFER, static_cast<ALint>(pcm.buffer));
  return ok && alGetError() == AL_NO_ERROR;
}

SoundResult OpenAlBuffer::SetVolume(int32_t volume) {
  if (volume < kVolumeMin || volume > kVolumeMax) return SoundResult::Failed;
  const float gain =
      volume == kVolumeMin ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
  if (IsPrimary())
    alListenerf(AL_GAIN, gain);
  else
    alSourcef(source_, AL_GAIN, gain);
  return SoundResult::Ok;
}

SoundResult OpenAlBuffer::SetCurrentPosition(uint32_t bytes) {
  if (!pcm_) return SoundResult::Ok;
  if (bytes >= pcm_->size) return SoundResult::Failed;
  alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(bytes / FrameBytes(pcm_->format)));
  return SoundResult::Ok;
}

SoundResult OpenAlBuffer::Play(uint32_t, uint32_t, uint32_t flags) {
  if (!pcm_) return SoundResult::Ok;  // the primary buffer always mixes
  if (!pcm_->uploaded && !Upload()) return SoundResult::Failed;
  alGetError();
  alSourcei(source_, AL_LOOPING, (flags & kPlayLooping) ? AL_TRUE : AL_FALSE);
  ALint state = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(source_);  // a playing buffer goes on where it is
  return alGetError() == AL_NO_ERROR ? SoundResult::Ok : SoundResult::Failed;
}

SoundResult OpenAlBuffer::Stop() {
  if (!pcm_) return SoundResult::Ok;
  ALint state = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) alSourcePause(source_);  // paused keeps the position
  return SoundResult::Ok;
}

SoundResult OpenAlBuffer::SetPosition(float x, float y, float z, bool) {
  alSource3f(source_, AL_POSITION, x, y, z);
  return SoundResult::Ok;
}

SoundResult OpenAlBuffer::SetDopplerFactor(float factor, bool) {
  alDopplerFactor(factor);
  return SoundResult::Ok;
}

// ---- the system

OpenAlSoundSystem::OpenAlSoundSystem(Output output, int loopbackRate)
    : output_(output), loopbackRate_(loopbackRate) {}

OpenAlSoundSystem::~OpenAlSoundSystem() {
  if (live_) live_->system_ = nullptr;  // the device stays its holder's to release
}

OpenAlSoundSystem& OpenAlSoundSystem::Default() {
  static OpenAlSoundSystem* const system = new OpenAlSoundSystem();
  return *system;
}

SoundResult OpenAlSoundSystem::CreateDevice(SoundDevice** out) {
  *out = nullptr;
  if (live_) return SoundResult::Failed;  // one context is current at a time
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  if (output_ == Output::DefaultDevice) {
    device = alcOpenDevice(nullptr);
    if (!device) return SoundResult::Failed;
    context = alcCreateContext(device, nullptr);
  } else {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open || !(device = open(nullptr))) return SoundResult::Failed;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 loopbackRate_,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    context = alcCreateContext(device, attributes);
  }
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return SoundResult::Failed;
  }
  *out = new OpenAlDevice(*this, device, context);
  return SoundResult::Ok;
}

uint64_t OpenAlSoundSystem::StagedBytes() const { return live_ ? live_->staged : 0; }

uint64_t OpenAlSoundSystem::PeakStagedBytes() const { return live_ ? live_->stagedPeak : 0; }

bool OpenAlSoundSystem::Render(float* stereo, int frames) {
  if (output_ != Output::Loopback || !live_) return false;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
      alcGetProcAddress(live_->Handle(), "alcRenderSamplesSOFT"));
  if (!render) return false;
  render(live_->Handle(), stereo, frames);
  // The preview's device hands the sound card samples within full scale; this float mix has no
  // such bound (many voices at once pass it), so it is clipped here, once, and every encoder
  // gets what the preview plays instead of each overloading in its own way.
  for (float* sample = stereo; sample != stereo + 2 * static_cast<size_t>(frames); ++sample)
    *sample = std::clamp(*sample, -1.0f, 1.0f);
  return true;
}
