// One pilot's decoded sound has one budget (made small here): an open, on any number of
// workers, refuses the clip that would pass it with the message of a refused sound buffer and
// loads the others; a clip's share goes back when its slot is emptied or the pilot is cleared,
// as opening another pilot does.
#include <filesystem>
#include <string>
#include <vector>

#include "files/current_folder.h"
#include "pilot/decode_pool.h"
#include "pilot/pilot_folder.h"
#include "resources/texts.h"
#include "sound/sound_budget.h"
#include "sound/sound_manager.h"
#include "sound/testing/test_sound_device.h"
#include "tests/pilot/pilot_test.h"

namespace {

// Clips of 16-bit PCM at 22.05 kHz: one second of stereo holds 88200 bytes.
constexpr uint64_t kSecondOfStereo = 88200;
// Room for the pilot's small clips (3.5 s of stereo, a mono second counting as two), not for
// its large one (10 s).
constexpr uint64_t kLimit = 320000;

class BudgetOpenTest : public PilotTest {
 protected:
  void SetUp() override {
    PilotTest::SetUp();
    manager.SetDeviceSystem(&sound);
    ASSERT_TRUE(manager.Init(nullptr));
    SoundBudget::Pilot().SetLimit(kLimit);
    SoundBudget::Pilot().ResetPeak();
    std::filesystem::create_directories("m/ogg");
    ASSERT_TRUE(fixtures::MakeOgg("m/ogg/a.ogg", 2, 22050, 1.0, 1));
    ASSERT_TRUE(fixtures::MakeOgg("m/ogg/large.ogg", 2, 22050, 10.0, 2));
    ASSERT_TRUE(fixtures::MakeOgg("m/ogg/b.ogg", 1, 22050, 1.0, 3));
    ASSERT_TRUE(fixtures::MakeOgg("m/ogg/c.ogg", 2, 22050, 0.5, 4));
    fixtures::WriteFile("m/pilot.spt",
                        "LoadOgg(0,\togg/a.ogg);\r\n"
                        "LoadOgg(1,\togg/large.ogg);\r\n"  // would pass the budget
                        "LoadOgg(2,\togg/b.ogg);\r\n"
                        "LoadOgg(3,\togg/c.ogg);\r\n"
                        "LoadOgg(4,\togg/a.ogg);\r\n");
  }
  void TearDown() override {
    PilotTest::TearDown();
    EXPECT_EQ(SoundBudget::Pilot().Used(), 0u);  // cleared: everything given back
    SoundBudget::Pilot().SetLimit(kPilotSoundBudget);
    manager.Shutdown();
    manager.SetDeviceSystem(nullptr);
    EXPECT_EQ(sound.misuses, std::vector<std::string>{});
  }

  void Open(const std::string& script, unsigned workers) {
    DecodePool pool(workers);
    EXPECT_TRUE(OpenPilot(script, nullptr, pool).scriptRead);
    ASSERT_TRUE(EnterFolder(dir.path()));
  }
  // Buffers of each of the first n sound slots.
  static std::vector<size_t> Buffers(int n) {
    std::vector<size_t> counts;
    for (int i = 0; i < n; ++i) counts.push_back(editor().sounds[i].voice.buffers.Count());
    return counts;
  }
  static int CreatedBuffers(const std::vector<std::string>& log) {
    int made = 0;
    for (const std::string& line : log)
      made += line.find(".CreateSoundBuffer(") != std::string::npos;
    return made;
  }

  SoundManager& manager = SoundManager::Instance();
  TestSoundSystem sound;
};

TEST_F(BudgetOpenTest, TheClipThatWouldPassTheBudgetIsRefusedWithTheMessageAndTheOthersLoad) {
  const uint64_t held = 2 * kSecondOfStereo + 2 * (kSecondOfStereo / 2) + kSecondOfStereo / 2;
  for (unsigned workers : {0u, 1u, 2u, 4u}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("workers " + std::to_string(workers) + ", round " + std::to_string(round));
      modal.messages.clear();
      SoundBudget::Pilot().ResetPeak();
      const size_t callsBefore = sound.log.size();
      Open("m/pilot.spt", workers);
      ASSERT_EQ(modal.messages.size(), 1u);
      EXPECT_EQ(modal.messages[0].text, texts::T().dsSecondaryFailed);
      EXPECT_EQ(Buffers(5), (std::vector<size_t>{1, 0, 1, 1, 1}));
      // The refused clip's slot keeps its file, as a slot whose buffer the device refused.
      EXPECT_EQ(editor().sounds[1].fileName, "large.ogg");
      EXPECT_TRUE(editor().sounds[1].HoldsFile());
      // No buffer was asked for it: its decoding stopped where the budget ran out.
      EXPECT_EQ(CreatedBuffers({sound.log.begin() + long(callsBefore), sound.log.end()}), 4);
      EXPECT_EQ(SoundBudget::Pilot().Used(), held);
      EXPECT_LE(SoundBudget::Pilot().Peak(), kLimit);
      editor().ClearPilot();
      EXPECT_EQ(SoundBudget::Pilot().Used(), 0u);
    }
  }
}

// Emptying a slot gives its clip's share back, and so does opening another pilot: a clip that
// fits only once the first pilot is gone loads.
TEST_F(BudgetOpenTest, EmptyingASlotOrOpeningAnotherPilotGivesTheShareBack) {
  Open("m/pilot.spt", 2);
  const uint64_t held = SoundBudget::Pilot().Used();
  ASSERT_GT(held, 0u);
  editor().sounds[0].Clear();
  EXPECT_EQ(SoundBudget::Pilot().Used(), held - kSecondOfStereo);

  std::filesystem::create_directories("n/ogg");
  ASSERT_TRUE(fixtures::MakeOgg("n/ogg/d.ogg", 2, 22050, 3.0, 5));  // 264600 bytes
  fixtures::WriteFile("n/pilot.spt", "LoadOgg(7,\togg/d.ogg);\r\n");
  modal.messages.clear();
  Open("n/pilot.spt", 2);
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(editor().sounds[7].voice.buffers.Count(), 1u);
  EXPECT_EQ(SoundBudget::Pilot().Used(), 3 * kSecondOfStereo);
}

}  // namespace
