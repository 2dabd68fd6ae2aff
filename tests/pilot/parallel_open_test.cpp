// Opening with the files read and decoded on worker threads leaves the editor exactly as a
// one-by-one read does: the same slots, texels and sound data, the same device calls, and the
// same messages in the same order, on a pilot mixing good, missing and undecodable files.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "files/current_folder.h"
#include "graphics/direct_graphics.h"
#include "graphics/offscreen_window.h"
#include "pilot/decode_pool.h"
#include "pilot/pilot_folder.h"
#include "pilot/script_reader.h"
#include "pilot/slot_loader.h"
#include "platform/window_system.h"
#include "resources/texts.h"
#include "sound/sound_manager.h"
#include "sound/testing/test_sound_device.h"
#include "tests/pilot/pilot_test.h"

namespace {

// Everything an open leaves that a user or a later save can see.
struct Outcome {
  std::vector<std::string> slotStates;
  std::vector<std::string> soundCalls;
  std::vector<std::string> messages;
  std::vector<std::string> steps;
};

class ParallelOpenTest : public PilotTest {
 protected:
  void SetUp() override {
    PilotTest::SetUp();
    ASSERT_EQ(DirectGraphics::Instance().InitDevice(&window_, 200, 150), 1);
    MakeMixedPilot();
  }
  void TearDown() override {
    PilotTest::TearDown();
    DirectGraphics::Instance().Shutdown();
  }

  void MakeMixedPilot() {
    std::filesystem::create_directories("m/pic");
    std::filesystem::create_directories("m/ogg");
    ASSERT_TRUE(fixtures::MakePicture("m/pic/a.png", 30, 20, 1));
    ASSERT_TRUE(fixtures::MakePicture("m/pic/b.jpg", 64, 33, 2, true));
    ASSERT_TRUE(fixtures::MakePicture("m/pic/c.png", 17, 70, 3));
    ASSERT_TRUE(fixtures::MakeOgg("m/ogg/a.ogg", 1, 8000, 0.3, 1));
    ASSERT_TRUE(fixtures::MakeOgg("m/ogg/b.ogg", 2, 11025, 0.2, 2));
    fixtures::WriteFile("m/pic/bad.png", "\x89PNG\r\n\x1a\n not really");
    fixtures::WriteFile("m/ogg/bad.ogg", "OggS but nothing after it");
    std::filesystem::permissions(
        "m/pic/c.png", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    fixtures::WriteFile("m/pilot.spt",
                        "LoadPic(0,\tpic/a.png);\r\n"
                        "LoadPic(1,\tpic/gone.png);\r\n"
                        "LoadPic(2,\tpic/bad.png);\r\n"
                        "LoadPic(3,\tpic/b.jpg);\r\n"
                        "LoadPic(0,\tpic/c.png);\r\n"  // the same slot again: the last wins
                        "LoadOgg(0,\togg/a.ogg);\r\n"
                        "LoadOgg(1,\togg/bad.ogg);\r\n"
                        "LoadOgg(2,\togg/gone.ogg);\r\n"
                        "LoadOgg(3,\togg/b.ogg);\r\n"  // its buffer is refused: a message
                        "Animation(12)#3;\r\n"         // a message of the reader's own
                        "LoadPic(4,\tPIC/A.PNG);\r\n"  // letter case as on Windows
                        "LoadOgg(4,\togg/a.ogg);\r\n"
                        "Animation(0)#5;ChangePic(4);PlayOgg(3);\r\n"
                        "LoadPic(60,\tpic/a.png);\r\n"  // no such slot
                        "Bogus\r\n"
                        "LoadPic(5,\tpic/a.png);\r\n");  // never read
  }

  // Opens the mixed pilot with read, on a sound system whose second buffer cannot be made.
  Outcome Open(const std::function<void()>& read) {
    TestSoundSystem sound;
    sound.Fail("CreateSoundBuffer", 2);
    SoundManager& manager = SoundManager::Instance();
    manager.SetDeviceSystem(&sound);
    EXPECT_TRUE(manager.Init(&window_));
    const size_t callsBefore = sound.log.size();
    modal.messages.clear();
    editor().ClearPilot();

    read();

    Outcome outcome;
    for (int i = 0; i < editor().pictureCount; ++i) {
      const PictureEntry& entry = editor().pictures[i];
      std::string slot = entry.fileName + "|" + SlotBytes(entry) + "|" +
                         std::to_string(entry.HoldsFile()) + "|" + std::to_string(entry.fileMode);
      if (const Texture* texture = entry.sprite.texture) {
        slot += "|" + std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()) +
                "|" + std::to_string(entry.sprite.imageInfo.Width) + "x" +
                std::to_string(entry.sprite.imageInfo.Height) + "|" +
                std::string(reinterpret_cast<const char*>(texture->Bits()),
                            size_t(texture->Width()) * texture->Height() * 4);
      }
      outcome.slotStates.push_back(slot);
    }
    for (int i = 0; i < editor().soundCount; ++i) {
      SoundEntry& entry = editor().sounds[i];
      outcome.slotStates.push_back(entry.fileName + "|" + SlotBytes(entry) + "|" +
                                   std::to_string(entry.HoldsFile()) + "|" +
                                   std::to_string(entry.voice.buffers.Count()));
    }
    outcome.soundCalls.assign(sound.log.begin() + long(callsBefore), sound.log.end());
    // The sound data of every buffer made (the primary buffer has none).
    for (int b = 1; b < 64; ++b) {
      const std::string name = "b" + std::to_string(b);
      try {
        const std::vector<uint8_t>& data = sound.Data(name);
        outcome.soundCalls.push_back(name + ":" + std::string(data.begin(), data.end()));
      } catch (const std::out_of_range&) {
      }
    }
    for (const auto& shown : modal.messages) outcome.messages.push_back(shown.text);
    for (const StepSequence& steps : pilot().animations) {
      std::string line;
      for (const AnimationStep& step : steps)
        line += std::to_string(step.wait) + "," + std::to_string(step.pic) + "," +
                std::to_string(step.sound) + ";";
      outcome.steps.push_back(line);
    }
    editor().ClearPilot();
    manager.Shutdown();
    manager.SetDeviceSystem(nullptr);
    EXPECT_EQ(sound.misuses, std::vector<std::string>{});
    return outcome;
  }

  // The reference: each slot loaded in place while its statement runs, with no worker.
  Outcome OneByOne() {
    return Open([] {
      ASSERT_TRUE(EnterFolder("m"));
      ScriptReader reader;
      EXPECT_TRUE(reader.ReadPilotScript("pilot.spt"));
      ASSERT_TRUE(EnterFolder(".."));
    });
  }

  Outcome WithWorkers(unsigned workers) {
    return Open([workers] {
      DecodePool pool(workers);
      EXPECT_TRUE(OpenPilot("m/pilot.spt", nullptr, pool).scriptRead);
      ASSERT_TRUE(EnterFolder(".."));
    });
  }

 private:
  OffscreenWindow window_{200, 150};
};

TEST_F(ParallelOpenTest, WorkersLeaveWhatAOneByOneReadLeaves) {
  const Outcome reference = OneByOne();
  // The pilot shows what it is meant to: two textures made, two refused (the one read with
  // its message, the missing one without), one slot replaced, a refused buffer and the
  // reader's two messages, in the order of the script.
  ASSERT_EQ(reference.messages.size(), 4u);
  EXPECT_EQ(reference.messages[0], texts::T().pictureNotPicture);
  EXPECT_EQ(reference.messages[2], texts::T().badAnimeNo);
  EXPECT_EQ(reference.messages[3], texts::T().unknownScript);
  EXPECT_NE(reference.slotStates[0].find("c.png"), std::string::npos);

  for (unsigned workers : {0u, 1u, 2u, 4u}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("workers " + std::to_string(workers) + ", round " + std::to_string(round));
      const Outcome outcome = WithWorkers(workers);
      EXPECT_EQ(outcome.slotStates, reference.slotStates);
      EXPECT_EQ(outcome.soundCalls, reference.soundCalls);
      EXPECT_EQ(outcome.messages, reference.messages);
      EXPECT_EQ(outcome.steps, reference.steps);
    }
  }
}

// A pool that goes away with work still queued runs it first, so no result is ever lost.
TEST(DecodePoolTest, EveryTaskRunsBeforeThePoolIsGone) {
  std::atomic<int> ran{0};
  std::vector<std::future<int>> results;
  {
    DecodePool pool(2);
    for (int i = 0; i < 200; ++i) results.push_back(pool.Submit([&ran, i] { return ++ran, i; }));
  }
  EXPECT_EQ(ran.load(), 200);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(results[size_t(i)].get(), i);
}

// Ending a pool whose workers have just gone back to waiting always returns: a worker woken by
// the end must never wait for a wake that has already come. Many ends, since a lost wake shows
// only now and then; on a thread of its own, so that a hang fails here instead of holding the
// whole run.
TEST(DecodePoolTest, EndingAPoolAlwaysReturns) {
  constexpr int kPools = 1000;
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> allEnded = ended->get_future();
  std::thread([ended] {
    for (int i = 0; i < kPools; ++i) {
      DecodePool pool(4);
      std::vector<std::future<int>> results;
      for (int t = 0; t < 4; ++t) results.push_back(pool.Submit([t] { return t; }));
      for (std::future<int>& result : results) result.get();
    }
    ended->set_value();
  }).detach();  // left hanging if the end hangs: the process ends it
  ASSERT_EQ(allEnded.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << "a pool's end has not returned";
}

// Counts what the window system is asked to handle while the main thread waits.
class CountingWindowSystem : public WindowSystem {
 public:
  std::unique_ptr<Dialog> CreateDialogFromTemplate(const std::string&, DialogProc) override {
    return nullptr;
  }
  bool ProcessPendingEvents() override {
    ++input;
    return false;
  }
  void ProcessEventsExceptInput() override { ++paints; }
  void PostQuitMessage(int) override {}
  std::optional<int> QuitCode() const override { return std::nullopt; }
  int paints = 0, input = 0;
};

// While the main thread waits for a worker (a large picture, a long clip), the window keeps
// painting but takes no input; a result that is ready is handed over without a wait.
TEST_F(PilotTest, AWaitForAWorkerLetsTheWindowPaint) {
  fixtures::WriteFile("a.png", std::string("\x89PNG\r\n\x1a\n not really"));
  CountingWindowSystem windows;
  SetCurrentWindowSystem(&windows);
  {
    DecodePool pool(1);
    std::atomic<bool> release{false};
    pool.Submit([&release] {
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return 0;
    });
    SlotLoader loader(pool);
    loader.Load(editor().pictures[0], "a.png");
    std::thread releaser([&release] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      release = true;
    });
    loader.Finish();
    releaser.join();
    EXPECT_GE(windows.paints, 2);
    EXPECT_EQ(windows.input, 0);
    const int paints = windows.paints;
    loader.Load(editor().pictures[1], "a.png");
    pool.Submit([] { return 0; }).wait();  // the load ran before it
    loader.Finish();
    EXPECT_EQ(windows.paints, paints);
  }
  SetCurrentWindowSystem(nullptr);
}

}  // namespace
