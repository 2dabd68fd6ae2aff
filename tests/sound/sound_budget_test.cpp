// The sound budget: reservations add up to at most the limit, go back when released, and
// decodes on several threads share it so that a clip passing it never shuts out the others.
#include "sound/sound_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(SoundBudget, ReservationsAddUpToTheLimitAndGoBackWhenReleased) {
  SoundBudget budget(1000);
  SoundReservation a(&budget), b(&budget);
  EXPECT_TRUE(a.GrowTo(600));
  EXPECT_TRUE(a.GrowTo(500));  // holds at least: nothing to do
  EXPECT_EQ(a.Bytes(), 600u);
  a.Settle();
  EXPECT_TRUE(b.GrowTo(400));  // exactly the limit
  EXPECT_EQ(budget.Used(), 1000u);
  b.ShrinkTo(100);
  EXPECT_EQ(budget.Used(), 700u);
  b.Settle();

  SoundReservation moved = std::move(a);  // what a held goes along
  EXPECT_EQ(a.Bytes(), 0u);
  EXPECT_EQ(moved.Bytes(), 600u);
  EXPECT_EQ(budget.Used(), 700u);
  moved.Release();
  EXPECT_EQ(budget.Used(), 100u);
  {
    SoundReservation scoped(&budget);
    EXPECT_TRUE(scoped.GrowTo(50));
    EXPECT_EQ(budget.Used(), 150u);
  }
  EXPECT_EQ(budget.Used(), 100u);
  b = SoundReservation();  // an assignment gives back what was held
  EXPECT_EQ(budget.Used(), 0u);
  EXPECT_EQ(budget.Peak(), 1000u);

  SoundReservation unlimited;  // of no budget: grows without limit, counts nowhere
  EXPECT_TRUE(unlimited.GrowTo(uint64_t{1} << 40));
  EXPECT_EQ(budget.Used(), 0u);
}

// With no other decode in progress nothing can give room back: the reservation gives up at
// once, keeping what it held, and the budget never passes its limit.
TEST(SoundBudget, AReservationAloneGivesUpAtOnceWhenTheBudgetIsFull) {
  SoundBudget budget(1000);
  SoundReservation kept(&budget);
  ASSERT_TRUE(kept.GrowTo(700));
  kept.Settle();
  SoundReservation decoding(&budget);
  EXPECT_TRUE(decoding.GrowTo(300));
  EXPECT_FALSE(decoding.GrowTo(301));
  EXPECT_EQ(decoding.Bytes(), 300u);
  EXPECT_EQ(budget.Used(), 1000u);
  EXPECT_EQ(budget.Peak(), 1000u);
  decoding.Release();
  kept.Release();
  EXPECT_EQ(budget.Used(), 0u);
}

// A decode that finds no room waits while another is in progress, and goes on with the room
// that one gives back when it ends.
TEST(SoundBudget, AWaitingDecodeGoesOnWithTheRoomAnotherGivesBack) {
  SoundBudget budget(1000);
  SoundReservation first(&budget);
  ASSERT_TRUE(first.GrowTo(900));
  std::atomic<bool> done{false};
  bool grown = false;
  std::thread second([&] {
    SoundReservation reservation(&budget);
    grown = reservation.GrowTo(300);
    done = true;
    reservation.Settle();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done.load());  // still waiting: first may give room back
  first.ShrinkTo(600);        // first's clip turned out shorter than it claimed
  first.Settle();
  second.join();
  EXPECT_TRUE(grown);
  EXPECT_LE(budget.Peak(), 1000u);
}

// Decodes on several threads at once: a clip far larger than the budget gives up, each small
// one loads whole, whatever the timing, and the budget never holds more than its limit.
TEST(SoundBudget, AClipPassingTheBudgetGivesUpAndTheSmallOnesBesideItLoad) {
  constexpr uint64_t kLimit = 1 << 20, kStep = 64 << 10;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    SoundBudget budget(kLimit);
    // One clip of ten times the budget, four of an eighth of it; each grows step by step.
    const std::vector<uint64_t> sizes = {10 * kLimit, kLimit / 8, kLimit / 8, kLimit / 8,
                                         kLimit / 8};
    std::vector<SoundReservation> kept(sizes.size());
    std::vector<int> loaded(sizes.size(), -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < sizes.size(); ++i) {
      threads.emplace_back([&, i] {
        SoundReservation reservation(&budget);
        bool whole = true;
        for (uint64_t at = 0; at < sizes[i] && whole;) {
          at = std::min(sizes[i], at + kStep);
          whole = reservation.GrowTo(at);
          std::this_thread::yield();
        }
        loaded[i] = whole;
        if (!whole) return;  // refused: the reservation goes
        reservation.Settle();
        kept[i] = std::move(reservation);
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(loaded, (std::vector<int>{0, 1, 1, 1, 1}));
    EXPECT_EQ(budget.Used(), 4 * (kLimit / 8));
    EXPECT_LE(budget.Peak(), kLimit);
    kept.clear();
    EXPECT_EQ(budget.Used(), 0u);
  }
}

TEST(SoundBudget, MonoCountsTwiceAsItIsHeldAsTwoChannels) {
  EXPECT_EQ(HeldSoundBytes(1, 1000), 2000u);
  EXPECT_EQ(HeldSoundBytes(2, 1000), 1000u);
  EXPECT_EQ(kPilotSoundBudget, uint64_t{1} << 30);
  EXPECT_EQ(SoundBudget::Pilot().Limit(), kPilotSoundBudget);
}

}  // namespace
