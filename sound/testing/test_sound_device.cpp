/*
 * Plays the part of a sound driver by bookkeeping alone: each interface call goes through Record,
 * which logs it, counts it and decides whether it is a planned failure. Object and Device reach
 * Record through their own Call, which first notes use after release. The device creates its
 * buffers into objects_, and nothing takes them out again, so buffer pointers stay valid after
 * Release and only the counts and flags tell a live object from a dead one.
 */
#include "sound/testing/test_sound_device.h"

#include <cstdio>
#include <stdexcept>

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace

// One object serves as buffer, 3D interface and listener, so the three share a single reference
// count and each query hands out the same object under another type.
struct TestSoundSystem::Object final : SoundBuffer, Sound3DBuffer, SoundListener {
  Object(TestSoundSystem& owner, std::string objectName, uint32_t objectFlags)
      : system(owner), name(std::move(objectName)), flags(objectFlags) {}

  // A misuse does not stop the call: it is still logged and counted, and it gets the result it
  // would have had anyway.
  SoundResult Call(const std::string& operation, const std::string& arguments = "") {
    if (refs <= 0 || ended) system.misuses.push_back(name + "." + operation);
    return system.Record(name, operation, arguments);
  }

  // The call is logged even when the query is not allowed. A planned failure keeps its own result
  // and a disallowed query gives Failed; in both cases the count stays put, since the caller got
  // no reference to release.
  SoundResult AddReference(const std::string& operation, bool allowed) {
    SoundResult result = Call(operation);
    if (Succeeded(result) && !allowed) result = SoundResult::Failed;
    if (Succeeded(result)) ++refs;
    return result;
  }

  SoundResult QueryBuffer8(SoundBuffer** out) override {
    *out = nullptr;
    SoundResult result = AddReference("QueryBuffer8", !(flags & kBufferPrimary));
    if (Succeeded(result)) *out = this;
    return result;
  }
  SoundResult Query3DBuffer(Sound3DBuffer** out) override {
    *out = nullptr;
    SoundResult result =
        AddReference("Query3DBuffer", (flags & kBufferCtrl3D) && !(flags & kBufferPrimary));
    if (Succeeded(result)) *out = this;
    return result;
  }
  SoundResult QueryListener(SoundListener** out) override {
    *out = nullptr;
    SoundResult result =
        AddReference("QueryListener", (flags & kBufferCtrl3D) && (flags & kBufferPrimary));
    if (Succeeded(result)) *out = this;
    return result;
  }
  SoundResult Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                   void** region2, uint32_t* bytes2, uint32_t lockFlags) override {
    *region1 = *region2 = nullptr;
    *bytes1 = *bytes2 = 0;
    SoundResult result = Call("Lock", std::to_string(offset) + ", " + std::to_string(bytes) + ", " +
                                          std::to_string(lockFlags));
    // A buffer without data counts as size 0, so the offset test below refuses to lock it.
    const uint32_t size = data ? static_cast<uint32_t>(data->size()) : 0;
    if (!Succeeded(result) || offset >= size || bytes > size) return SoundResult::Failed;
    *region1 = data->data() + offset;
    *bytes1 = std::min(bytes, size - offset);
    // The request runs past the end and wraps to the start: with size 100, offset 80 and 50 bytes,
    // region1 gets 20 bytes at 80 and region2 the other 30 from 0.
    if (bytes > *bytes1) {
      *region2 = data->data();
      *bytes2 = bytes - *bytes1;
    }
    return SoundResult::Ok;
  }
  SoundResult Unlock(void*, uint32_t bytes1, void*, uint32_t bytes2) override {
    return Call("Unlock", std::to_string(bytes1) + ", " + std::to_string(bytes2));
  }
  SoundResult SetVolume(int32_t volume) override {
    return Call("SetVolume", std::to_string(volume));
  }
  SoundResult SetCurrentPosition(uint32_t bytes) override {
    return Call("SetCurrentPosition", std::to_string(bytes));
  }
  SoundResult Play(uint32_t reserved, uint32_t priority, uint32_t playFlags) override {
    return Call("Play",
                std::to_string(reserved) + ", " + Hex(priority) + ", " + std::to_string(playFlags));
  }
  SoundResult Restore() override { return Call("Restore"); }
  SoundResult Stop() override { return Call("Stop"); }
  SoundResult SetPosition(float x, float y, float z, bool) override {
    return Call("SetPosition",
                std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z));
  }
  SoundResult SetDopplerFactor(float factor, bool immediate) override {
    char text[32];
    std::snprintf(text, sizeof text, "%g", factor);
    return Call("SetDopplerFactor", std::string(text) + (immediate ? ", immediate" : ", deferred"));
  }
  // Call looks at refs before the count drops, so the last proper release passes and one more is a
  // misuse. Its result is ignored: a failure planned for Release is used up, but the reference is
  // given back all the same.
  void Release() override {
    Call("Release");
    --refs;
  }

  TestSoundSystem& system;
  std::string name;
  uint32_t flags;
  // Starts with the reference that CreateSoundBuffer or DuplicateSoundBuffer hands out.
  int refs = 1;
  bool ended = false;  // its device is gone
  // Shared, so that bytes written through one buffer show in its duplicates; null for a primary
  // buffer, which can therefore be neither locked nor duplicated.
  std::shared_ptr<std::vector<uint8_t>> data;
};

struct TestSoundSystem::Device final : SoundDevice {
  explicit Device(TestSoundSystem& owner) : system(owner) {}

  SoundResult Call(const std::string& operation, const std::string& arguments) {
    if (released) system.misuses.push_back("device." + operation);
    return system.Record("device", operation, arguments);
  }

  SoundResult SetCooperativeLevel(Window* owner, uint32_t level) override {
    cooperativeWindow = owner;
    return Call("SetCooperativeLevel", std::to_string(level));
  }

  SoundResult CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) override {
    *out = nullptr;
    std::string arguments = Hex(desc.flags) + ", " + std::to_string(desc.bufferBytes);
    if (desc.format)
      arguments += ", " + std::to_string(desc.format->channels) + "ch " +
                   std::to_string(desc.format->samplesPerSec) + "Hz " +
                   std::to_string(desc.format->bitsPerSample) + "bit";
    SoundResult result = Call("CreateSoundBuffer", arguments);
    const bool primary = desc.flags & kBufferPrimary;
    const bool valid =
        primary ? desc.bufferBytes == 0 && !desc.format
                : desc.bufferBytes > 0 && desc.format && desc.format->formatTag == kWaveFormatPcm;
    if (!Succeeded(result) || !valid) {
      // Call has just pushed this call's entry, so back() is the line to complete; another Record
      // in between would put the outcome on the wrong one.
      system.log.back() += " -> failed";
      return Succeeded(result) ? SoundResult::Failed : result;
    }
    Object& made = Make(desc.flags);
    if (!primary) made.data = std::make_shared<std::vector<uint8_t>>(desc.bufferBytes);
    *out = &made;
    return SoundResult::Ok;
  }

  SoundResult DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) override {
    *out = nullptr;
    // The cast holds only for buffers that a test system made.
    auto* source = static_cast<Object*>(original);
    SoundResult result = Call("DuplicateSoundBuffer", source->name);
    if (!Succeeded(result) || !source->data) {
      system.log.back() += " -> failed";
      return Succeeded(result) ? SoundResult::Failed : result;
    }
    Object& made = Make(source->flags);
    made.data = source->data;
    *out = &made;
    return SoundResult::Ok;
  }

  // Ends the buffers made so far, whatever their counts: later calls on them are misuses, and
  // LiveReferences leaves them out.
  void Release() override {
    Call("Release", "");
    released = true;
    for (auto& object : system.objects_) object->ended = true;
  }

  // Must follow the Call of the creating operation, because the new name is appended to the newest
  // log entry.
  Object& Make(uint32_t flags) {
    system.objects_.push_back(std::make_unique<Object>(system, system.NewName(), flags));
    system.log.back() += " -> " + system.objects_.back()->name;
    return *system.objects_.back();
  }

  TestSoundSystem& system;
  Window* cooperativeWindow = nullptr;
  bool released = false;
};

// Defined here because the unique_ptr members need Object and Device to be complete types when
// they are destroyed.
TestSoundSystem::TestSoundSystem() = default;
TestSoundSystem::~TestSoundSystem() = default;

SoundResult TestSoundSystem::CreateDevice(SoundDevice** out) {
  *out = nullptr;
  SoundResult result = Record("system", "CreateDevice");
  if (!Succeeded(result)) return result;
  device_ = std::make_unique<Device>(*this);
  *out = device_.get();
  return SoundResult::Ok;
}

// nth is made absolute from the calls counted so far: after two Lock calls, an nth of 1 stores 3
// and the next Lock fails. An operation holds one plan at a time, so a second Fail replaces a
// pending one.
void TestSoundSystem::Fail(const std::string& operation, int nth, SoundResult result) {
  failures_[operation] = {counts_[operation] + nth, result};
}

// Counts go by operation name alone, across all objects, so Lock on b1 and Lock on b2 advance the
// same number. A plan is erased once it strikes, which lets a retry of the call succeed.
SoundResult TestSoundSystem::Record(const std::string& object, const std::string& operation,
                                    const std::string& arguments) {
  log.push_back(object + "." + operation + "(" + arguments + ")");
  const int count = ++counts_[operation];
  auto failure = failures_.find(operation);
  if (failure != failures_.end() && failure->second.first == count) {
    SoundResult result = failure->second.second;
    failures_.erase(failure);
    return result;
  }
  return SoundResult::Ok;
}

int TestSoundSystem::LiveReferences() const {
  int refs = 0;
  for (const auto& object : objects_)
    if (!object->ended) refs += object->refs;
  return refs;
}

// Works for released buffers too, since the objects are kept; a primary buffer has no data and
// throws like an unknown name.
const std::vector<uint8_t>& TestSoundSystem::Data(const std::string& name) const {
  for (const auto& object : objects_)
    if (object->name == name && object->data) return *object->data;
  throw std::out_of_range("no buffer " + name);
}

bool TestSoundSystem::DeviceAlive() const { return device_ && !device_->released; }

Window* TestSoundSystem::CooperativeWindow() const {
  return device_ ? device_->cooperativeWindow : nullptr;
}
