// Through Windows' DirectSound (under Wine: onto ALSA's silent output when the test is given
// one, else onto no device at all).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/headless_modal_host.h"
#include "platform/window.h"
#include "resources/texts.h"
#include "sound/dsound_device.h"
#include "sound/sound_manager.h"
#include "sound/voice.h"
#include "tests/sound/ogg_fixtures.h"

namespace {

// A window of the process, so that DirectSound is given a real owner.
struct OwnerWindow : Window {
  OwnerWindow() {
    handle = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  }
  ~OwnerWindow() override { ::DestroyWindow(handle); }
  Rect GetWindowRect() const override { return {}; }
  Rect GetClientRect() const override { return {}; }
  void MoveWindow(int, int, int, int) override {}
  intptr_t NativeHandle() const override { return reinterpret_cast<intptr_t>(handle); }
  void ShowPixels(const uint32_t*, int, int, int) override {}
  HWND handle;
};

class DirectSoundTest : public ::testing::Test {
 protected:
  void TearDown() override {
    voice.Release();
    manager.Shutdown();
  }
  // A device when ALSA's silent output is configured for the test.
  static bool SilentOutputGiven() { return std::getenv("ALSA_CONFIG_PATH") != nullptr; }

  SoundManager& manager = SoundManager::Instance();
  HeadlessModalHost modal;
  ScopedModalHost scopedModal{&modal};
  OwnerWindow owner;
  fixtures::TempDir dir;
  Voice voice;
};

// The sound manager's own device on Windows: clips load as DirectSound buffers, plain and 3D,
// play in several voices at once and stop; ending the device ends the buffers still held.
// Without an output, the message a machine without a sound card gets.
TEST_F(DirectSoundTest, DefaultDeviceOpensOrReportsThatThereIsNone) {
  EXPECT_EQ(&DefaultSoundDeviceSystem(), &DirectSoundSystem::Default());
  const std::string path = dir / "clip.ogg";
  ASSERT_TRUE(
      fixtures::WriteFile(path, fixtures::EncodeOgg(1, 22050, fixtures::Tone(1, 22050, 2000))));
  if (!manager.Init(&owner)) {
    ASSERT_FALSE(SilentOutputGiven());
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().dsCreateFailed);
    EXPECT_EQ(modal.messages[0].caption, texts::T().soundError);
    manager.Shutdown();
    EXPECT_FALSE(voice.LoadOggFile(path, false, 0));
    return;
  }
  manager.SetVolume(0, 100);
  ASSERT_TRUE(voice.LoadOggFile(path, false, 2));
  ASSERT_TRUE(voice.LoadOggFile(path, true, 1));
  for (int i = 0; i < 6; ++i) ASSERT_NE(voice.Play(0, i == 5), nullptr) << i;
  voice.Stop();
  voice.Release();
  ASSERT_TRUE(voice.LoadOggFile(path, false, 0));
  manager.Shutdown();  // the device ends the voice's buffers; the voice drops them
  voice.Release();
  EXPECT_TRUE(modal.messages.empty());
}

// The layer's calls are DirectSound's: a lock past the end wraps into a second region, a
// duplicate plays the original's data, a 3D buffer and the listener take their positions, and
// a buffer the device cannot make is refused.
TEST_F(DirectSoundTest, BuffersLockWrapDuplicateAndPlaceIn3D) {
  if (!SilentOutputGiven()) GTEST_SKIP() << "no output configured for this run";
  SoundDevice* device = nullptr;
  ASSERT_TRUE(Succeeded(DirectSoundSystem::Default().CreateDevice(&device)));
  ASSERT_TRUE(Succeeded(device->SetCooperativeLevel(&owner, kCooperativePriority)));

  SoundBuffer* primary = nullptr;
  ASSERT_TRUE(
      Succeeded(device->CreateSoundBuffer({kBufferPrimary | kBufferCtrl3D, 0, nullptr}, &primary)));
  SoundListener* listener = nullptr;
  ASSERT_TRUE(Succeeded(primary->QueryListener(&listener)));
  EXPECT_TRUE(Succeeded(listener->SetDopplerFactor(0.0f, true)));
  SoundBuffer* notSecondary = nullptr;
  EXPECT_FALSE(Succeeded(primary->QueryBuffer8(&notSecondary)));

  const WaveFormat mono{kWaveFormatPcm, 1, 22050, 44100, 2, 16, 0};
  SoundBuffer* buffer = nullptr;
  ASSERT_TRUE(Succeeded(device->CreateSoundBuffer(
      {kBufferCtrl3D | kBufferCtrlVolume | kBufferGetCurrentPosition2, 4000, &mono}, &buffer)));
  void *region1 = nullptr, *region2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  ASSERT_TRUE(Succeeded(buffer->Lock(3000, 2000, &region1, &bytes1, &region2, &bytes2, 0)));
  EXPECT_EQ(bytes1, 1000u);
  EXPECT_EQ(bytes2, 1000u);
  ASSERT_NE(region2, nullptr);
  std::memset(region1, 0x10, bytes1);
  std::memset(region2, 0x10, bytes2);
  ASSERT_TRUE(Succeeded(buffer->Unlock(region1, bytes1, region2, bytes2)));
  Sound3DBuffer* placed = nullptr;
  ASSERT_TRUE(Succeeded(buffer->Query3DBuffer(&placed)));
  EXPECT_TRUE(Succeeded(placed->SetPosition(0, 0, 0, true)));
  EXPECT_TRUE(Succeeded(buffer->SetVolume(kVolumeMax)));
  EXPECT_FALSE(Succeeded(buffer->SetVolume(kVolumeMax + 1)));

  SoundBuffer* duplicate = nullptr;
  ASSERT_TRUE(Succeeded(device->DuplicateSoundBuffer(buffer, &duplicate)));
  EXPECT_TRUE(Succeeded(duplicate->SetCurrentPosition(0)));
  EXPECT_TRUE(Succeeded(duplicate->Play(0, 0, kPlayLooping)));
  EXPECT_TRUE(Succeeded(buffer->Play(0, 0, 0)));
  EXPECT_TRUE(Succeeded(duplicate->Stop()));
  duplicate->Release();

  SoundBuffer* refused = nullptr;
  EXPECT_FALSE(Succeeded(device->CreateSoundBuffer({kBufferCtrlVolume, 0, &mono}, &refused)));
  EXPECT_EQ(refused, nullptr);
  // Released out of order; the device ends whatever is still held (the buffer's own
  // reference, the listener's).
  placed->Release();
  device->Release();
}

}  // namespace
