// A stand-in sound system for tests: it records every call with its arguments, fails any
// chosen call, and keeps the sound data of its buffers in memory. Its objects live as long as
// the system, so a call into a released object is recorded as a misuse, not a crash.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_device.h"

class TestSoundSystem : public SoundDeviceSystem {
 public:
  TestSoundSystem();
  ~TestSoundSystem() override;

  SoundResult CreateDevice(SoundDevice** out) override;

  // Makes the nth call (1-based, counted from now on) of an operation return result. The
  // operation is named as in the log: "CreateDevice", "SetCooperativeLevel",
  // "CreateSoundBuffer", "DuplicateSoundBuffer", "QueryBuffer8", "Query3DBuffer",
  // "QueryListener", "Lock", "Play" ...
  void Fail(const std::string& operation, int nth = 1, SoundResult result = SoundResult::Failed);

  // Every call so far, as "object.Operation(arguments)": objects are "system", "device",
  // "b1", "b2" ... in order of creation (the primary buffer is one of them).
  std::vector<std::string> log;
  // Calls into an object whose references were all given back.
  std::vector<std::string> misuses;

  // References still held on buffers (all interfaces of all buffers, primary included).
  int LiveReferences() const;
  // The sound data of buffer "bN" (shared by a buffer and its duplicates).
  const std::vector<uint8_t>& Data(const std::string& name) const;
  bool DeviceAlive() const;
  // The window the device's cooperative level was last set with.
  Window* CooperativeWindow() const;

  struct Object;
  struct Device;

 private:
  friend struct Object;
  friend struct Device;
  SoundResult Record(const std::string& object, const std::string& operation,
                     const std::string& arguments = "");
  std::string NewName() { return "b" + std::to_string(++buffers_); }

  std::map<std::string, std::pair<int, SoundResult>> failures_;
  std::map<std::string, int> counts_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::unique_ptr<Device> device_;
  int buffers_ = 0;
};
