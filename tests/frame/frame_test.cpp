/*
 * Runs single frames and the whole message loop against a fake clock, test devices and an
 * offscreen window, so timing, device loss, end requests and shutdown can be checked without real
 * hardware or waiting. The scene, clock and device system are plugged into the SystemManager and
 * DirectGraphics singletons by the fixture and taken out again after each test. A scene's Tick
 * moves the fake clock, and RunFrame then sleeps on that same clock, which records how long. The
 * singletons outlive each test, so whatever a test plugs in must be unplugged before it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <vector>

#include "app/application.h"
#include "app/frame/message_loop.h"
#include "app/frame/system_manager.h"
#include "graphics/direct_graphics.h"
#include "graphics/offscreen_window.h"
#include "graphics/testing/test_device.h"
#include "platform/end_request.h"
#include "platform/headless_modal_host.h"
#include "platform/window_system.h"
#include "resources/texts.h"
#include "sound/sound_manager.h"
#include "sound/testing/test_sound_device.h"

namespace {

// A millisecond counter that moves only when told to; sleeps are recorded and pass time.
class FakeClock : public Clock {
 public:
  uint32_t Milliseconds() override { return now; }
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    // Sleeping moves the time on as a real sleep would, so code that reads the clock afterwards
    // sees the wait as over.
    now += ms;
  }
  uint32_t now = 0;
  std::vector<uint32_t> sleeps;
};

// A frame whose work takes a chosen time: each Tick moves the shared clock by the duration. The
// clock is held by reference and must outlive the scene.
class TimedScene : public Scene {
 public:
  TimedScene(FakeClock& clock, uint32_t duration) : clock_(clock), duration_(duration) {}
  int32_t Tick() override {
    ++ticks;
    clock_.now += duration_;
    return 0;
  }
  int ticks = 0;

 private:
  FakeClock& clock_;
  uint32_t duration_;
};

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    system.clock = &clock;
    graphics.SetDeviceSystem(&devices);
  }
  void TearDown() override {
    // The scene goes first because it refers to the clock member. The manager then gets the system
    // clock back, so it keeps no pointer into a fixture about to be destroyed.
    system.scene.reset();
    system.clock = &SystemClock();
    graphics.Shutdown();
    // A test that stops halfway can leave this set, and the singleton would carry it into the next
    // test.
    graphics.deviceLost = 0;
    graphics.SetDeviceSystem(nullptr);
  }
  // The manager owns the scene; the returned pointer is for reading the tick count and is good
  // only until the scene is replaced or reset.
  TimedScene* UseScene(uint32_t duration) {
    auto scene = std::make_unique<TimedScene>(clock, duration);
    TimedScene* raw = scene.get();
    system.scene = std::move(scene);
    return raw;
  }
  SystemManager& system = SystemManager::Instance();
  DirectGraphics& graphics = DirectGraphics::Instance();
  TestDeviceSystem devices;
  FakeClock clock;
};

TEST_F(Frame, SleepsForTheRestOfSixteenMilliseconds) {
  struct Case {
    uint32_t start, tick, sleep;  // sleep 0: none
  } cases[] = {
      {1000, 3, 13},        {1000, 0, 16},        {1000, 15, 1}, {1000, 16, 0},
      {1000, 40, 0},        {0xFFFFFFFEu, 3, 13},  // the counter wraps during the tick
      {0xFFFFFFF0u, 20, 0},
  };
  for (const Case& c : cases) {
    clock.now = c.start;
    clock.sleeps.clear();
    TimedScene* scene = UseScene(c.tick);
    system.RunFrame();
    EXPECT_EQ(scene->ticks, 1);
    if (c.sleep) {
      EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{c.sleep}) << c.start << " +" << c.tick;
    } else {
      EXPECT_TRUE(clock.sleeps.empty()) << c.start << " +" << c.tick;
    }
  }
}

TEST_F(Frame, NoTickWhileTheDeviceStaysLost) {
  OffscreenWindow window(200, 150);
  ASSERT_EQ(graphics.InitDevice(&window, 200, 150), 1);
  TimedScene* scene = UseScene(3);
  // The loss is set on both sides: the flag kept by the graphics singleton and the state the
  // device itself reports.
  graphics.deviceLost = 1;
  devices.lastDevice->Lose();
  for (int i = 0; i < 3; ++i) system.RunFrame();
  EXPECT_EQ(scene->ticks, 0);
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(graphics.deviceLost, 1);

  devices.lastDevice->MakeResettable();  // the next recovery resets it
  system.RunFrame();
  EXPECT_EQ(graphics.deviceLost, 0);
  // The frame that recovers the device goes on to tick as usual: 3 ms of work, then 13 of sleep.
  EXPECT_EQ(scene->ticks, 1);
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{13});
}

// (Not on Windows: its end requests are console events, which a test without a console
// cannot raise.)
#ifndef _WIN32
// A window system without events, where the operating system asks the program to end while
// the loop pumps for the requestAt-th time.
class RequestedEnd : public WindowSystem {
 public:
  std::unique_ptr<Dialog> CreateDialogFromTemplate(const std::string&, DialogProc) override {
    return nullptr;
  }
  bool ProcessPendingEvents() override {
    // raise returns only after a handler in this thread has run, so the request is already noted
    // when this pump ends.
    if (++pumps == requestAt) ::raise(SIGTERM);
    if (pumps > 1000) PostQuitMessage(-1);  // a loop that does not end fails, never hangs
    return false;
  }
  void ProcessEventsExceptInput() override {}
  void PostQuitMessage(int exitCode) override {
    // The first code posted stands, so a later call cannot hide what the handler asked for.
    if (!quit) quit = exitCode;
  }
  std::optional<int> QuitCode() const override { return quit; }

  int pumps = 0;
  int requestAt = 5;
  std::optional<int> quit;
};

// The request is taken between frames: the handler runs once, and the loop ends with the
// code it posted, or 0.
TEST_F(Frame, AnEndRequestEndsTheLoopThroughItsHandlerOnce) {
  for (std::optional<int> posted : {std::optional<int>(3), std::optional<int>()}) {
    // This has to come before the loop: an uncaught SIGTERM would end the test program itself.
    ASSERT_TRUE(end_request::Catch());
    RequestedEnd windows;
    TimedScene* scene = UseScene(4);
    int handled = 0;
    int code = RunMessageLoop(windows, system, [&] {
      ++handled;
      if (posted) windows.PostQuitMessage(*posted);
    });
    EXPECT_EQ(code, posted.value_or(0));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(scene->ticks, 4);  // a frame after each pump before the request, none after
    // The fifth pump raises the signal and one more follows before the loop returns; no tick goes
    // with either.
    EXPECT_EQ(windows.pumps, 6);
    end_request::Release();
  }
}
#endif

// Records what was still alive when the scene went away.
class WitnessScene : public Scene {
 public:
  // The scene writes into the caller's vector from its destructor, graphics first and sound
  // second, so the vector must outlive it.
  explicit WitnessScene(std::vector<bool>& seen) : seen_(seen) {}
  ~WitnessScene() override {
    seen_.push_back(DirectGraphics::Instance().device != nullptr);
    seen_.push_back(SoundManager::Instance().Device() != nullptr);
  }
  int32_t Tick() override { return 0; }

 private:
  std::vector<bool>& seen_;
};

TEST_F(Frame, ShutdownDestroysTheSceneFirstThenGraphicsThenSound) {
  HeadlessModalHost modal;
  ScopedModalHost scope(&modal);
  TestSoundSystem sounds;
  SoundManager::Instance().SetDeviceSystem(&sounds);
  OffscreenWindow window(200, 150);
  ASSERT_EQ(graphics.InitDevice(&window, 200, 150), 1);
  StartSound(&window);
  ASSERT_NE(SoundManager::Instance().Device(), nullptr);
  EXPECT_TRUE(modal.messages.empty());

  std::vector<bool> seen;
  system.scene = std::make_unique<WitnessScene>(seen);
  ShutdownFrame();
  // Two trues mean that both devices still stood while the scene was being destroyed, so its
  // destructor may still use them.
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
  EXPECT_EQ(system.scene, nullptr);
  EXPECT_EQ(graphics.device, nullptr);
  EXPECT_EQ(SoundManager::Instance().Device(), nullptr);
  // Whatever was made through the test system must have been released, not just forgotten by the
  // manager.
  EXPECT_EQ(sounds.LiveReferences(), 0);
  // The test system is a local object; the manager must let go of it before it leaves scope.
  SoundManager::Instance().SetDeviceSystem(nullptr);
}

TEST_F(Frame, WithoutASoundDeviceTheTwoMessagesShowOnceAndTheEditorGoesOn) {
  HeadlessModalHost modal;
  ScopedModalHost scope(&modal);
  TestSoundSystem sounds;
  // Device creation is made to fail, so StartSound has to report it and return with no device in
  // place.
  sounds.Fail("CreateDevice");
  SoundManager::Instance().SetDeviceSystem(&sounds);
  OffscreenWindow window(200, 150);
  StartSound(&window);
  ASSERT_EQ(modal.messages.size(), 2u);
  EXPECT_EQ(modal.messages[0].caption, texts::T().soundError);
  EXPECT_EQ(modal.messages[1].text, texts::T().soundInitFailed);
  EXPECT_EQ(modal.messages[1].caption, texts::T().error);
  EXPECT_EQ(modal.messages[1].owner, &window);
  EXPECT_EQ(SoundManager::Instance().Device(), nullptr);
  SoundManager::Instance().SetDeviceSystem(nullptr);
}

}  // namespace
