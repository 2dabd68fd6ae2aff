// Through OpenAL Soft itself: the loopback device mixes into memory what a listener would hear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/headless_modal_host.h"
#include "platform/window.h"
#include "resources/texts.h"
#include "sound/ogg_decoder.h"
#include "sound/openal_device.h"
#include "sound/sound_manager.h"
#include "sound/voice.h"
#include "tests/sound/ogg_fixtures.h"

namespace {

struct FakeWindow : Window {
  Rect GetWindowRect() const override { return {}; }
  Rect GetClientRect() const override { return {}; }
  void MoveWindow(int, int, int, int) override {}
  void ShowPixels(const uint32_t*, int, int, int) override {}
};

class OpenAlTest : public ::testing::Test {
 protected:
  void TearDown() override {
    voice.Release();
    manager.Shutdown();
    manager.SetDeviceSystem(nullptr);
  }
  // The loopback device started, group 0 at full volume.
  void StartLoopback() {
    manager.SetDeviceSystem(&loopback);
    ASSERT_TRUE(manager.Init(&owner));
    manager.SetVolume(0, 100);  // volume 0
  }
  // dir/clip.ogg: a tone of `frames` frames at the loopback device's own rate.
  std::string WriteTone(int channels, int frames) {
    const int rate = OpenAlSoundSystem::kLoopbackRate;
    const std::string path = dir / "clip.ogg";
    EXPECT_TRUE(fixtures::WriteFile(
        path, fixtures::EncodeOgg(channels, rate, fixtures::Tone(channels, rate, frames))));
    return path;
  }
  SoundManager& manager = SoundManager::Instance();
  OpenAlSoundSystem loopback{OpenAlSoundSystem::Output::Loopback};
  HeadlessModalHost modal;
  ScopedModalHost scopedModal{&modal};
  FakeWindow owner;
  fixtures::TempDir dir;
  Voice voice;
};

// Level of one rendered channel against the clip's channel: the least-squares gain, and how
// much of the output that gain leaves unexplained.
struct Level {
  double gain;
  double residual;
};

Level Measure(const std::vector<float>& rendered, int channel, const ClipImage& clip,
              int clipChannel) {
  const auto* pcm = reinterpret_cast<const int16_t*>(clip.bytes.get() + 46);
  const int channels = clip.Source().format.channels;
  const size_t frames = clip.total / (2 * channels);
  double cross = 0, energy = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double reference = pcm[i * channels + clipChannel] / 32768.0;
    cross += rendered[i * 2 + channel] * reference;
    energy += reference * reference;
  }
  const double gain = cross / energy;
  double error = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double reference = pcm[i * channels + clipChannel] / 32768.0;
    error += std::pow(rendered[i * 2 + channel] - gain * reference, 2);
  }
  return {gain, error / (gain * gain * energy)};
}

TEST_F(OpenAlTest, LoopbackPlaysTheClipAtFullLevelAndTwentyDecibelsDown) {
  ASSERT_NO_FATAL_FAILURE(StartLoopback());
  manager.SetVolume(1, 1);  // volume -2000
  const int rate = OpenAlSoundSystem::kLoopbackRate;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::string path = WriteTone(channels, rate / 4);
    const auto clip = DecodeOggFile(path);
    ASSERT_TRUE(clip);
    // One copy: the second play comes from a duplicate sharing the first buffer's data.
    ASSERT_TRUE(voice.LoadOggFile(path, false, 1));
    for (auto [group, decibels] : {std::pair{0, 0.0}, std::pair{1, -20.0}}) {
      SCOPED_TRACE(group);
      ASSERT_NE(voice.Play(group, false), nullptr);
      const size_t frames = clip->total / (2 * channels);
      std::vector<float> rendered((frames + 512) * 2);
      ASSERT_TRUE(loopback.Render(rendered.data(), static_cast<int>(frames + 512)));
      for (int side : {0, 1}) {
        const Level level = Measure(rendered, side, *clip, channels == 2 ? side : 0);
        EXPECT_NEAR(20 * std::log10(level.gain), decibels, 0.05) << "channel " << side;
        EXPECT_LT(level.residual, 1e-4) << "channel " << side;
      }
      // Then it has ended: silence.
      float tail = 0;
      for (size_t i = frames * 2; i < rendered.size(); ++i)
        tail = std::max(tail, std::fabs(rendered[i]));
      EXPECT_EQ(tail, 0.0f);
    }
    voice.Release();
  }
  EXPECT_TRUE(modal.messages.empty());
}

// Stop keeps the position: a buffer played again without moving it goes on where it was,
// while a voice's play always starts from the beginning.
TEST_F(OpenAlTest, StopKeepsThePositionAndPlayStartsOver) {
  ASSERT_NO_FATAL_FAILURE(StartLoopback());
  const int rate = OpenAlSoundSystem::kLoopbackRate;
  const std::string path = WriteTone(2, rate / 2);
  const auto clip = DecodeOggFile(path);
  ASSERT_TRUE(clip);
  ASSERT_TRUE(voice.LoadOggFile(path, false, 0));
  const auto* pcm = reinterpret_cast<const int16_t*>(clip->bytes.get() + 46);
  constexpr int kPart = 4096;
  std::vector<float> rendered(kPart * 2);
  // Rendered frames against the clip from frame `from` on.
  auto expectClipFrom = [&](size_t from) {
    for (size_t i = 0; i < rendered.size(); ++i)
      ASSERT_NEAR(rendered[i], pcm[from * 2 + i] / 32768.0, 1e-4) << "sample " << i;
  };

  VoiceBuffer* node = voice.Play(0, false);
  ASSERT_TRUE(loopback.Render(rendered.data(), kPart));
  expectClipFrom(0);
  voice.Stop();
  ASSERT_TRUE(loopback.Render(rendered.data(), kPart));
  EXPECT_EQ(*std::max_element(rendered.begin(), rendered.end()), 0.0f);
  ASSERT_TRUE(Succeeded(node->buffer->Play(0, 0, 0)));
  ASSERT_TRUE(loopback.Render(rendered.data(), kPart));
  expectClipFrom(kPart);
  voice.Play(0, false);
  ASSERT_TRUE(loopback.Render(rendered.data(), kPart));
  expectClipFrom(0);
  // A group that was never set is silent (once the mixer's declicking ramp of the change from
  // the playing level is over).
  voice.Play(4, false);
  ASSERT_TRUE(loopback.Render(rendered.data(), kPart));
  ASSERT_TRUE(loopback.Render(rendered.data(), kPart));
  EXPECT_EQ(*std::max_element(rendered.begin(), rendered.end()), 0.0f);
  EXPECT_EQ(*std::min_element(rendered.begin(), rendered.end()), 0.0f);
}

// OpenAL keeps its own copy of what a buffer holds, so the layer keeps none: a clip goes to
// OpenAL straight from its decoded image, never through a staging area, and a staging area
// lives only from a Lock to its Unlock. A buffer locked again starts from silence outside what
// is written.
TEST_F(OpenAlTest, TheSamplesAreHeldOnceByOpenAlAndStagedOnlyWhileLocked) {
  ASSERT_NO_FATAL_FAILURE(StartLoopback());
  const int rate = OpenAlSoundSystem::kLoopbackRate;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::string path = WriteTone(channels, rate / 4);
    ASSERT_TRUE(voice.LoadOggFile(path, false, 1));
    EXPECT_EQ(loopback.PeakStagedBytes(), 0u);
    voice.Release();
  }

  const std::string path = WriteTone(2, 8192);
  const auto clip = DecodeOggFile(path);
  ASSERT_TRUE(clip);
  ASSERT_TRUE(voice.LoadOggFile(path, false, 0));
  SoundBuffer* buffer = voice.cursor->buffer;
  const auto* pcm = reinterpret_cast<const int16_t*>(clip->bytes.get() + 46);
  // Locked again for its first half only: staged while locked, silence after it once played.
  void* region1 = nullptr;
  void* region2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  ASSERT_TRUE(Succeeded(buffer->Lock(0, clip->total / 2, &region1, &bytes1, &region2, &bytes2, 0)));
  EXPECT_EQ(loopback.StagedBytes(), clip->total);
  EXPECT_EQ(loopback.PeakStagedBytes(), clip->total);
  std::memcpy(region1, pcm, bytes1);
  ASSERT_TRUE(Succeeded(buffer->Unlock(region1, bytes1, region2, bytes2)));
  EXPECT_EQ(loopback.StagedBytes(), 0u);
  ASSERT_NE(voice.Play(0, false), nullptr);
  std::vector<float> rendered(8192 * 2);
  ASSERT_TRUE(loopback.Render(rendered.data(), 8192));
  for (size_t i = 0; i < 4096 * 2; ++i)
    ASSERT_NEAR(rendered[i], pcm[i] / 32768.0, 1e-4) << "sample " << i;
  for (size_t i = 4096 * 2; i < rendered.size(); ++i) ASSERT_EQ(rendered[i], 0.0f) << i;
  EXPECT_TRUE(modal.messages.empty());
}

// The default output: a silent device where the null back end is chosen (a test of its own),
// and the no-device path on a machine without a sound card.
TEST_F(OpenAlTest, DefaultDeviceOpensOrReportsThatThereIsNone) {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  const bool nullDriver = drivers && std::strcmp(drivers, "null") == 0;
  const std::string path = dir / "clip.ogg";
  ASSERT_TRUE(
      fixtures::WriteFile(path, fixtures::EncodeOgg(1, 22050, fixtures::Tone(1, 22050, 2000))));
  if (!manager.Init(&owner)) {
    ASSERT_FALSE(nullDriver);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().dsCreateFailed);
    EXPECT_EQ(modal.messages[0].caption, texts::T().soundError);
    EXPECT_EQ(modal.messages[0].owner, &owner);
    manager.Shutdown();
    EXPECT_FALSE(voice.LoadOggFile(path, false, 0));
    EXPECT_EQ(voice.Play(0, false), nullptr);
    return;
  }
  manager.SetVolume(0, 100);
  ASSERT_TRUE(voice.LoadOggFile(path, false, 2));
  ASSERT_TRUE(voice.LoadOggFile(path, true, 1));
  for (int i = 0; i < 6; ++i) ASSERT_NE(voice.Play(0, i == 5), nullptr);
  voice.Stop();
  voice.Release();
  ASSERT_TRUE(voice.LoadOggFile(path, false, 0));
  manager.Shutdown();  // the device ends the voice's buffers; the voice drops them
  voice.Release();
  EXPECT_TRUE(modal.messages.empty());
}

}  // namespace
