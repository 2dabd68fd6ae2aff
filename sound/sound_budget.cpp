/*
 * Keeps a running total of reserved bytes in atomics, and turns to a mutex and condition variable
 * only when a request does not fit. GrowTo tries TryTake first and sleeps in Wait if that fails.
 * Giving bytes back or ending a decode wakes the waiters, which then try again or settle who gives
 * up.
 */
#include "sound/sound_budget.h"

#include <algorithm>
#include <utility>

SoundBudget& SoundBudget::Pilot() {
  static SoundBudget* const budget = new SoundBudget(kPilotSoundBudget);
  return *budget;
}

bool SoundBudget::TryTake(uint64_t bytes) {
  uint64_t used = used_.load();
  do {
    // The sum used + bytes is not formed before this test, so a huge request cannot wrap around
    // and seem to fit. With limit 100 and used 70, 30 passes and 31 is refused.
    if (bytes > limit_.load() || used > limit_.load() - bytes) return false;
  } while (!used_.compare_exchange_weak(used, used + bytes));
  const uint64_t now = used + bytes;
  uint64_t peak = peak_.load();
  while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
  }
  return true;
}

void SoundBudget::Give(uint64_t bytes) {
  if (bytes == 0) return;
  used_.fetch_sub(bytes);
  // A waiter tries again under the mutex before it sleeps, so taking the mutex here orders
  // this notice after its last try.
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

void SoundBudget::StartGrowing() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++growing_;
}

void SoundBudget::StopGrowing() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --growing_;
  }
  // One decode fewer may mean that all the rest are waiting, so they must wake to choose which
  // gives up.
  changed_.notify_all();
}

bool SoundBudget::Wait(uint64_t bytes, uint64_t wants) {
  std::unique_lock<std::mutex> lock(mutex_);
  Waiter me{wants};
  waiting_.push_back(&me);
  bool taken = false;
  for (;;) {
    // Trying before looking at giveUp lets a waiter already told to give up still succeed if room
    // has appeared.
    if (TryTake(bytes)) {
      taken = true;
      break;
    }
    if (me.giveUp) break;
    // Every decode in progress waits: none can end and give room back by itself, so the one
    // that would hold the most gives up (the first of equals: every waiter picks the same).
    if (waiting_.size() >= growing_) {
      Waiter* largest =
          *std::max_element(waiting_.begin(), waiting_.end(),
                            [](const Waiter* a, const Waiter* b) { return a->wants < b->wants; });
      if (largest == &me) break;
      largest->giveUp = true;
      changed_.notify_all();
    }
    changed_.wait(lock);
  }
  // The list points at this call's local variable, so the entry must go before returning, with the
  // mutex still held.
  std::erase(waiting_, &me);
  return taken;
}

// growing_ is true only with a budget, which lets Settle use budget_ unchecked.
SoundReservation::SoundReservation(SoundBudget* budget) : budget_(budget), growing_(budget) {
  if (budget_) budget_->StartGrowing();
}

SoundReservation::SoundReservation(SoundReservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      growing_(std::exchange(other.growing_, false)) {}

SoundReservation& SoundReservation::operator=(SoundReservation&& other) noexcept {
  if (this != &other) {
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    growing_ = std::exchange(other.growing_, false);
  }
  return *this;
}

bool SoundReservation::GrowTo(uint64_t bytes) {
  if (bytes <= bytes_) return true;
  if (budget_) {
    const uint64_t more = bytes - bytes_;
    // Growing from 40 to 100 takes 60 but competes as 100.
    if (!budget_->TryTake(more) && !budget_->Wait(more, bytes)) return false;
  }
  bytes_ = bytes;
  return true;
}

void SoundReservation::ShrinkTo(uint64_t bytes) {
  if (bytes >= bytes_) return;
  if (budget_) budget_->Give(bytes_ - bytes);
  bytes_ = bytes;
}

void SoundReservation::Settle() {
  if (!growing_) return;
  growing_ = false;
  budget_->StopGrowing();
}

void SoundReservation::Release() {
  ShrinkTo(0);
  Settle();
  // Cleared last, since both calls above need it.
  budget_ = nullptr;
}
