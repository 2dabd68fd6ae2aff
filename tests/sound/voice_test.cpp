/*
 * Checks a voice and the sound manager against a fake device system that writes each platform call
 * to a log as text, so tests compare whole call sequences, their order included. The fixture
 * brings the shared manager up on that system before each test and takes it down afterwards,
 * expecting no recorded misuse. Buffers are named in the order they are made: setup's primary
 * buffer is b1, so a test's first clip buffer is b2. Failures are injected by operation name and
 * count, and message boxes land in a headless host where their text, caption and owner can be
 * read.
 */
#include "sound/voice.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <cstring>

#include "platform/headless_modal_host.h"
#include "platform/window.h"
#include "resources/texts.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_budget.h"
#include "sound/sound_manager.h"
#include "sound/testing/test_sound_device.h"
#include "tests/sound/ogg_fixtures.h"

namespace {

using Log = std::vector<std::string>;

// Stands in as the owner window. The tests compare its address only, so empty rectangles and calls
// that do nothing are enough.
struct FakeWindow : Window {
  Rect GetWindowRect() const override { return {}; }
  Rect GetClientRect() const override { return {}; }
  void MoveWindow(int, int, int, int) override {}
  void ShowPixels(const uint32_t*, int, int, int) override {}
};

// A clip image in memory: mono 8 kHz, bytes 1, 2, 3 ...
struct Clip {
  // The image is a 46-byte header followed by size bytes of PCM, so Clip(6) is 52 bytes long and
  // ends in 1 to 6. A size of 0 leaves a header alone, which the failure table uses as a clip
  // without PCM.
  explicit Clip(uint32_t size, uint16_t channels = 1) : image(46 + size) {
    WriteClipHeader(image.data(), channels, 8000, size);
    for (uint32_t i = 0; i < size; ++i) image[46 + i] = static_cast<uint8_t>(i + 1);
  }
  // The source is built from a pointer into image and the PCM size, got back by taking the 46
  // header bytes off again.
  WaveSource Source() const {
    return WaveSource(image.data(), static_cast<uint32_t>(image.size() - 46));
  }
  std::vector<uint8_t> Pcm() const { return {image.begin() + 46, image.end()}; }
  std::vector<uint8_t> image;
};

class SoundTest : public ::testing::Test {
 protected:
  // The fake system has to be in place before Init, which creates the device through it. The
  // volume comes after Init because SetVolume is ignored without a device. Clearing the log last
  // lets each test see its own calls from the start.
  void SetUp() override {
    manager.SetDeviceSystem(&system);
    ASSERT_TRUE(manager.Init(&owner));
    manager.SetVolume(0, 100);
    system.log.clear();
  }
  // The voice gives up its buffers while the device still exists. The manager is a single instance
  // that outlives the fixture, so its pointer to system is taken away before system is destroyed.
  // Misuses are compared last, so that those made during teardown count too.
  void TearDown() override {
    voice.Release();
    manager.Shutdown();
    manager.SetDeviceSystem(nullptr);
    EXPECT_EQ(system.misuses, Log{});
  }
  // The log from here on.
  Log Since(size_t from) const {
    // from is a log size taken earlier. It must not be larger than the present size, so don't
    // clear the log between taking it and calling this.
    return Log(system.log.begin() + static_cast<long>(from), system.log.end());
  }
  // Walks from the node after Head up to Tail, neither of which is a buffer, and so returns the
  // nodes in list order. The cast relies on the list holding nothing but VoiceBuffer nodes.
  std::vector<VoiceBuffer*> Nodes() {
    std::vector<VoiceBuffer*> nodes;
    for (PriorityNode* at = voice.buffers.Head()->next; at != voice.buffers.Tail(); at = at->next)
      nodes.push_back(static_cast<VoiceBuffer*>(at));
    return nodes;
  }

  SoundManager& manager = SoundManager::Instance();
  TestSoundSystem system;
  HeadlessModalHost modal;
  ScopedModalHost scopedModal{&modal};
  FakeWindow owner;
  Voice voice;
};

// Setup already made b1, so the primary buffer of this second Init is b2. Its listener is an
// interface of the same buffer, which is why b2 is released twice, and both go before the device.
// The second Shutdown adds nothing to the log.
TEST_F(SoundTest, InitAndShutdownMakeTheDeviceListenerAndReleaseThemInOrder) {
  manager.Shutdown();
  system.log.clear();
  ASSERT_TRUE(manager.Init(&owner));
  EXPECT_EQ(system.log, (Log{"system.CreateDevice()", "device.SetCooperativeLevel(2)",
                             "device.CreateSoundBuffer(0x91, 0) -> b2", "b2.QueryListener()",
                             "b2.SetDopplerFactor(1, immediate)"}));
  EXPECT_EQ(system.CooperativeWindow(), &owner);
  EXPECT_EQ(manager.Owner(), &owner);
  system.log.clear();
  manager.Shutdown();
  manager.Shutdown();
  EXPECT_EQ(system.log, (Log{"b2.Release()", "b2.Release()", "device.Release()"}));
  EXPECT_EQ(manager.Device(), nullptr);
  EXPECT_TRUE(modal.messages.empty());
}

TEST_F(SoundTest, InitFailuresShowTheirMessageAndKeepWhatWasMadeUntilShutdown) {
  const texts::Texts& t = texts::T();
  struct Case {
    const char* operation;
    std::string message;
    // The calls the later Shutdown must make: one release for each thing made before the failing
    // step, newest first.
    Log shutdown;
  };
  const Case cases[] = {
      {"CreateDevice", t.dsCreateFailed, {}},
      {"SetCooperativeLevel", t.dsCooperativeFailed, {"device.Release()"}},
      {"CreateSoundBuffer", t.dsPrimaryFailed, {"device.Release()"}},
      {"QueryListener", t.dsListenerFailed, {"b1.Release()", "device.Release()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Whatever is still up must go down on the system that made it, before the next one is put in
    // its place.
    manager.Shutdown();
    // A fresh system for each row starts its numbering again, so the primary buffer here is b1. It
    // lives for one round only, hence the switch back to system at the end of the loop body.
    TestSoundSystem failing;
    manager.SetDeviceSystem(&failing);
    failing.Fail(c.operation);
    modal.messages.clear();
    EXPECT_FALSE(manager.Init(&owner));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, c.message);
    EXPECT_EQ(modal.messages[0].caption, t.soundError);
    EXPECT_EQ(modal.messages[0].owner, &owner);
    EXPECT_EQ(modal.messages[0].buttons, MbButtons::Ok);
    const size_t before = failing.log.size();
    manager.Shutdown();
    Log shutdown(failing.log.begin() + static_cast<long>(before), failing.log.end());
    EXPECT_EQ(shutdown, c.shutdown);
    EXPECT_EQ(failing.LiveReferences(), 0);
    EXPECT_EQ(failing.misuses, Log{});
    manager.SetDeviceSystem(&system);
  }
  manager.SetDeviceSystem(&system);
  ASSERT_TRUE(manager.Init(&owner));
}

// The values fit 10 * log10(percent / 100) cut toward zero to whole decibels. For 79 that is
// -1.02, giving -100, while 80 gives -0.97 and so 0; 50 gives -3.01 and so -300. Zero and below
// have no logarithm and map to -10000. The pairs 80/79, 64/63 and 40/39 sit on both sides of a
// step.
TEST(SoundVolume, PercentToHundredthsOfADecibel) {
  const std::pair<int, int32_t> table[] = {{100, 0},    {80, 0},    {79, -100},  {64, -100},
                                           {63, -200},  {50, -300}, {40, -300},  {39, -400},
                                           {10, -1000}, {1, -2000}, {0, -10000}, {-5, -10000}};
  for (auto [percent, volume] : table)
    EXPECT_EQ(SoundManager::PercentToVolume(percent), volume) << percent;
}

TEST_F(SoundTest, GroupVolumesApplyOnlyWithADeviceAndToGroupsZeroToNine) {
  EXPECT_EQ(manager.GroupVolume(0), 0);
  EXPECT_EQ(manager.GroupVolume(3), -10000);  // never set
  manager.SetVolume(3, 50);
  manager.SetVolume(10, 50);
  EXPECT_EQ(manager.GroupVolume(3), -300);
  EXPECT_EQ(manager.GroupVolume(10), -10000);
  EXPECT_EQ(manager.GroupVolume(-1), -10000);
  manager.Shutdown();
  manager.SetVolume(3, 100);  // no device: ignored
  EXPECT_EQ(manager.GroupVolume(3), -300);
  ASSERT_TRUE(manager.Init(&owner));
  // Group volumes survive Shutdown in the shared manager, as the -300 above shows. Setting 0
  // percent brings group 3 back to -10000, the value this test expects at its start if it runs
  // again in the same process.
  manager.SetVolume(3, 0);
}

TEST_F(SoundTest, CreateBuffersFillsTheFirstBufferAndSharesItWithItsCopies) {
  const Clip clip(6);
  ASSERT_TRUE(voice.CreateBuffers(clip.Source(), true, 2));
  // Each copy's plain interface is released once its other interfaces are taken, but b2's is kept
  // until the last copy is made because the copies are duplicated from it. The PCM is written
  // once, after all copies exist: they share the memory of b2, so b4 holds the clip without a Lock
  // of its own.
  EXPECT_EQ(system.log,
            (Log{"device.CreateSoundBuffer(0x58090, 6, 1ch 8000Hz 16bit) -> b2",
                 "b2.QueryBuffer8()", "b2.Query3DBuffer()", "device.DuplicateSoundBuffer(b2) -> b3",
                 "b3.QueryBuffer8()", "b3.Query3DBuffer()", "b3.Release()",
                 "device.DuplicateSoundBuffer(b2) -> b4", "b4.QueryBuffer8()", "b4.Query3DBuffer()",
                 "b4.Release()", "b2.Release()", "b2.Lock(0, 6, 0)", "b2.Unlock(6, 0)"}));
  EXPECT_EQ(system.Data("b2"), clip.Pcm());
  EXPECT_EQ(system.Data("b4"), clip.Pcm());
  const auto nodes = Nodes();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(voice.cursor, nodes[0]);
  for (VoiceBuffer* node : nodes) {
    EXPECT_EQ(node->key, 1u);
    EXPECT_NE(node->buffer, nullptr);
    EXPECT_NE(node->buffer3D, nullptr);
  }
  // Three nodes with two references each, buffer and buffer3D, make the 6.
  EXPECT_EQ(system.LiveReferences(), 2 + 6);  // primary and listener, then two per node

  system.log.clear();
  voice.Release();
  EXPECT_EQ(system.log,
            (Log{"b2.Stop()", "b2.Release()", "b2.Release()", "b3.Stop()", "b3.Release()",
                 "b3.Release()", "b4.Stop()", "b4.Release()", "b4.Release()"}));
  EXPECT_EQ(system.LiveReferences(), 2);
  EXPECT_EQ(voice.cursor, nullptr);
  EXPECT_EQ(voice.buffers.Count(), 0u);
}

TEST_F(SoundTest, PlaysRotateOverTheFirstBufferAndItsCopies) {
  const Clip clip(4);
  ASSERT_TRUE(voice.CreateBuffers(clip.Source(), false, 2));
  system.log.clear();
  std::vector<VoiceBuffer*> played;
  // Four plays over three buffers: the fourth comes back to the first one and is the only one that
  // loops, seen as the final 1 in the last Play of the log.
  for (int i = 0; i < 4; ++i) played.push_back(voice.Play(0, i == 3));
  const auto nodes = Nodes();
  EXPECT_EQ(played, (std::vector<VoiceBuffer*>{nodes[0], nodes[1], nodes[2], nodes[0]}));
  EXPECT_EQ(system.log,
            (Log{"b2.SetVolume(0)", "b2.SetCurrentPosition(0)", "b2.Play(0, 0x55555555, 0)",
                 "b3.SetVolume(0)", "b3.SetCurrentPosition(0)", "b3.Play(0, 0x55555555, 0)",
                 "b4.SetVolume(0)", "b4.SetCurrentPosition(0)", "b4.Play(0, 0x55555555, 0)",
                 "b2.SetVolume(0)", "b2.SetCurrentPosition(0)", "b2.Play(0, 0x55555555, 1)"}));
}

TEST_F(SoundTest, PlayUsesTheGroupVolumeAndRestoresALostBufferWithoutRetrying) {
  const Clip clip(4);
  ASSERT_TRUE(voice.CreateBuffers(clip.Source(), false, 0));
  system.log.clear();
  // The next Play reports a lost buffer. The log must then show Restore with no second Play after
  // it, and the voice still returns the node as if it had played. Group 7 was never set, hence the
  // volume of -10000.
  system.Fail("Play", 1, SoundResult::BufferLost);
  system.Fail("SetVolume", 1);  // other results are not looked at
  EXPECT_EQ(voice.Play(7, false), Nodes()[0]);
  EXPECT_EQ(voice.Play(0, false), Nodes()[0]);  // no copies: the same buffer restarts
  EXPECT_EQ(system.log, (Log{"b2.SetVolume(-10000)", "b2.SetCurrentPosition(0)",
                             "b2.Play(0, 0x55555555, 0)", "b2.Restore()", "b2.SetVolume(0)",
                             "b2.SetCurrentPosition(0)", "b2.Play(0, 0x55555555, 0)"}));
}

TEST_F(SoundTest, EmptyVoicePlaysNothing) {
  EXPECT_EQ(voice.Play(0, false), nullptr);
  voice.Stop();
  EXPECT_EQ(system.log, Log{});
}

TEST_F(SoundTest, SecondLoadAppendsAndPlaysAlternateNewestFirst) {
  const Clip older(4), newer(8);
  ASSERT_TRUE(voice.CreateBuffers(older.Source(), false, 0));
  ASSERT_TRUE(voice.CreateBuffers(newer.Source(), false, 0));
  const auto nodes = Nodes();
  ASSERT_EQ(nodes.size(), 2u);
  // The newer clip is last in the list yet plays first; the next play goes round to the older one,
  // and then back.
  EXPECT_EQ(voice.Play(0, false), nodes[1]);
  EXPECT_EQ(voice.Play(0, false), nodes[0]);
  EXPECT_EQ(voice.Play(0, false), nodes[1]);
  system.log.clear();
  voice.Stop();
  EXPECT_EQ(system.log, (Log{"b2.Stop()", "b3.Stop()"}));
}

// Every failure of CreateBuffers: its message without owner, and the voice as it was.
TEST_F(SoundTest, CreateBuffersFailuresShowTheirMessageAndUndoEverything) {
  const texts::Texts& t = texts::T();
  struct Case {
    const char* operation;
    int nth;
    bool with3D;
    int copies;
    uint32_t size;
    std::string message;
  };
  // nth counts calls from the moment Fail is called, and the first buffer's own calls count as
  // well. With three copies, the third QueryBuffer8 or Query3DBuffer is therefore the second
  // copy's, so a finished buffer and a finished copy have to be undone. Query3DBuffer has no row
  // with nth 1, because the first buffer is allowed to lack its 3D interface.
  const Case cases[] = {
      {"CreateSoundBuffer", 1, false, 0, 4, t.dsSecondaryFailed},
      {"", 0, false, 0, 0, t.dsSecondaryFailed},  // a clip with no PCM
      {"QueryBuffer8", 1, true, 1, 4, t.dsBuffer8Failed},
      {"DuplicateSoundBuffer", 2, true, 3, 4, t.dsDuplicateFailed},
      {"QueryBuffer8", 3, false, 3, 4, t.dsBuffer8Failed},
      {"Query3DBuffer", 3, true, 3, 4, t.ds3DBufferFailed},
      {"Lock", 1, true, 2, 4, t.dsLockFailed},
  };
  // The voice already holds two nodes and has played once, so a failed load that dropped nodes,
  // rebuilt them or moved the cursor would show in the pointer comparisons below.
  const Clip loaded(2);
  ASSERT_TRUE(voice.CreateBuffers(loaded.Source(), false, 1));
  voice.Play(0, false);
  const auto nodesBefore = Nodes();
  VoiceBuffer* const cursorBefore = voice.cursor;
  const int refsBefore = system.LiveReferences();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " #" + std::to_string(c.nth));
    // nth 0 injects nothing: that row must fail because of its empty clip alone.
    if (c.nth) system.Fail(c.operation, c.nth);
    modal.messages.clear();
    const Clip clip(c.size);
    EXPECT_FALSE(voice.CreateBuffers(clip.Source(), c.with3D, c.copies));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, c.message);
    EXPECT_EQ(modal.messages[0].caption, t.soundError);
    EXPECT_EQ(modal.messages[0].owner, nullptr);
    EXPECT_EQ(Nodes(), nodesBefore);
    EXPECT_EQ(voice.cursor, cursorBefore);
    EXPECT_EQ(system.LiveReferences(), refsBefore);
  }
}

// A missing 3D interface is tolerated on the first buffer and leaves buffer3D null without a
// message. On a copy the same failure undoes the whole load, as the failure table shows.
TEST_F(SoundTest, FirstBufferPlaysWithoutIts3DInterface) {
  system.Fail("Query3DBuffer", 1);
  const Clip clip(4);
  ASSERT_TRUE(voice.CreateBuffers(clip.Source(), true, 0));
  EXPECT_EQ(Nodes()[0]->buffer3D, nullptr);
  EXPECT_TRUE(modal.messages.empty());
}

// Without a device, Play returns null, CreateBuffers fails without reaching the platform, and
// Release still empties the list and resets the cursor.
TEST_F(SoundTest, AfterShutdownVoicesMakeNoPlatformCall) {
  const Clip clip(4);
  ASSERT_TRUE(voice.CreateBuffers(clip.Source(), true, 1));
  manager.Shutdown();
  const size_t before = system.log.size();
  EXPECT_EQ(voice.Play(0, false), nullptr);
  voice.Stop();
  EXPECT_FALSE(voice.CreateBuffers(clip.Source(), false, 0));
  voice.Release();
  EXPECT_EQ(Since(before), Log{});
  EXPECT_EQ(voice.buffers.Count(), 0u);
  EXPECT_EQ(voice.cursor, nullptr);
  {
    Voice destroyedLater;  // as the pilot's sound entries at process exit
  }
  EXPECT_EQ(Since(before), Log{});
  ASSERT_TRUE(manager.Init(&owner));
}

// A clip decoded against a budget: the voice takes over what it holds of the budget and gives
// it back on Release; a clip the budget refused fails as a buffer the device cannot make (the
// same message), with no device call, and leaves the voice as it was.
TEST_F(SoundTest, ClipsHoldTheirBudgetInTheVoiceAndARefusedOneFailsAsAnUnmadeBuffer) {
  const std::string small = fixtures::EncodeOgg(2, 22050, fixtures::Tone(2, 22050, 5000));
  // Ten seconds of mono 16-bit sound at 22050 Hz are 441000 bytes, more than the whole budget of
  // 262144, so this clip is refused whatever else is held.
  const std::string large = fixtures::EncodeSilence(1, 22050, 10 * 22050);
  auto decode = [](const std::string& ogg, SoundBudget& budget) {
    return DecodeOggData(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(), &budget);
  };
  SoundBudget budget(256 << 10);
  // Nothing holds a share of the budget once it goes, however the test ends.
  struct ReleaseFirst {
    Voice& voice;
    ~ReleaseFirst() {
      voice.Release();
      voice.reservations.clear();
    }
  } releaseFirst{voice};
  ASSERT_TRUE(voice.LoadClip(decode(small, budget), false, 1));
  // 5000 stereo frames of 16 bits are 5000 * 2 * 2 = 20000 bytes. The copy adds nothing, since it
  // shares the memory of the first buffer: one reservation covers both nodes.
  EXPECT_EQ(budget.Used(), 20000u);
  ASSERT_EQ(voice.reservations.size(), 1u);
  EXPECT_EQ(voice.reservations[0].Bytes(), 20000u);
  EXPECT_EQ(system.Data("b2").size(), 20000u);
  EXPECT_TRUE(modal.messages.empty());

  const auto nodesBefore = Nodes();
  const size_t before = system.log.size();
  // A refusal still returns a clip, marked overBudget. That mark sets it apart from data that does
  // not decode, for which loading shows no message.
  auto refused = decode(large, budget);
  ASSERT_TRUE(refused);
  ASSERT_TRUE(refused->overBudget);
  EXPECT_FALSE(voice.LoadClip(std::move(refused), false, 1));
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text, texts::T().dsSecondaryFailed);
  EXPECT_EQ(modal.messages[0].caption, texts::T().soundError);
  EXPECT_EQ(modal.messages[0].owner, nullptr);
  EXPECT_EQ(Since(before), Log{});
  EXPECT_EQ(Nodes(), nodesBefore);
  EXPECT_EQ(budget.Used(), 20000u);

  voice.Release();
  EXPECT_EQ(budget.Used(), 0u);
  EXPECT_TRUE(voice.reservations.empty());
}

#ifndef _WIN32
// Notices opens of one file (inotify: Linux only; Windows has no such notice of opens).
class OpenWatch {
 public:
  // Non-blocking, so that read fails at once when no event is left instead of waiting; that ends
  // the loop in Events.
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~OpenWatch() { close(fd_); }
  // "open" and "close" events so far.
  std::vector<std::string> Events() {
    std::vector<std::string> events;
    // Aligned because the bytes are read in place as inotify_event records.
    alignas(inotify_event) char buffer[4096];
    ssize_t got;
    while ((got = read(fd_, buffer, sizeof buffer)) > 0)
      for (char* at = buffer; at < buffer + got;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        if (event->mask & IN_OPEN) events.push_back("open");
        if (event->mask & IN_CLOSE) events.push_back("close");
        // Records vary in length: len bytes of name follow the fixed part. Reading also removes
        // events from the queue, so each call returns those since the call before.
        at += sizeof(inotify_event) + event->len;
      }
    return events;
  }

 private:
  int fd_;
};
#endif

TEST_F(SoundTest, LoadOggFileDecodesFillsAndFreesTheClip) {
  fixtures::TempDir dir;
  const auto pcm = fixtures::Tone(2, 22050, 5000);
  const std::string path = dir / "voice.ogg";
  ASSERT_TRUE(fixtures::WriteFile(path, fixtures::EncodeOgg(2, 22050, pcm)));
  const auto expected = DecodeOggFile(path);
  ASSERT_TRUE(expected);
#ifndef _WIN32
  // Made after the decode for expected, so that the open and close of that decode are not counted.
  // The load itself must open the file exactly once and close it again.
  OpenWatch watch(path);
  ASSERT_TRUE(voice.LoadOggFile(path, false, 0));
  EXPECT_EQ(watch.Events(), (std::vector<std::string>{"open", "close"}));
#else
  ASSERT_TRUE(voice.LoadOggFile(path, false, 0));
#endif
  // The size is that of the decoded PCM: 5000 frames * 2 channels * 2 bytes = 20000. The flags
  // lack the 0x10 that a load with 3D has in 0x58090.
  EXPECT_EQ(system.log.front(),
            "device.CreateSoundBuffer(0x58080, 20000, 2ch 22050Hz 16bit) -> b2");
  // The decoded clip starts with a 46-byte header, which must not reach the buffer; total counts
  // the PCM after it.
  const std::vector<uint8_t> filled(expected->bytes.get() + 46,
                                    expected->bytes.get() + 46 + expected->total);
  EXPECT_EQ(system.Data("b2"), filled);
  EXPECT_EQ(Nodes().size(), 1u);

  // A file that does not decode: no message, no call, the voice as it was.
  ASSERT_TRUE(fixtures::WriteFile(dir / "bad.ogg", "RIFF...."));
  const size_t before = system.log.size();
  EXPECT_FALSE(voice.LoadOggFile(dir / "bad.ogg", false, 0));
  EXPECT_FALSE(voice.LoadOggFile(dir / "missing.ogg", false, 0));
  EXPECT_EQ(Since(before), Log{});
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(Nodes().size(), 1u);

  // An empty stream decodes, but no buffer can hold it.
  ASSERT_TRUE(fixtures::WriteFile(dir / "empty.ogg", fixtures::EncodeOgg(1, 8000, {})));
  EXPECT_FALSE(voice.LoadOggFile(dir / "empty.ogg", false, 0));
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text, texts::T().dsSecondaryFailed);
  EXPECT_EQ(Nodes().size(), 1u);

  // Without a device the file is not even opened.
  manager.Shutdown();
#ifndef _WIN32
  // Empties the queue, so that the check below sees only what the next load does.
  watch.Events();
#endif
  EXPECT_FALSE(voice.LoadOggFile(path, false, 0));
#ifndef _WIN32
  EXPECT_EQ(watch.Events(), std::vector<std::string>{});
#endif
  // Released while there is no device, the voice drops its nodes without a platform call, and
  // teardown finds it empty after the new Init.
  voice.Release();  // its buffers went with the device
  ASSERT_TRUE(manager.Init(&owner));
}

}  // namespace
