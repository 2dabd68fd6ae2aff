/*
 * Counts picture bytes against a limit shared by threads under one mutex. A reservation takes its
 * bytes before a decode, Settle trims them to what is kept and ends the decode, and Release
 * returns the rest. Take blocks while a request does not fit and a decode is running, so a
 * reservation left unsettled can stall others.
 */
#include "graphics/picture_budget.h"

#include <utility>

PictureBudget& PictureBudget::Pilot() {
  // Never deleted, so a reservation released during process exit still finds its budget.
  static PictureBudget* const budget = new PictureBudget(kPilotPictureBudget);
  return *budget;
}

uint64_t PictureBudget::Limit() const {
  std::lock_guard lock(mutex_);
  return limit_;
}

void PictureBudget::SetLimit(uint64_t limit) {
  {
    std::lock_guard lock(mutex_);
    limit_ = limit;
  }
  changed_.notify_all();
}

uint64_t PictureBudget::Used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

uint64_t PictureBudget::Peak() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

void PictureBudget::ResetPeak() {
  std::lock_guard lock(mutex_);
  peak_ = used_;
}

bool PictureBudget::Take(uint64_t bytes) {
  std::unique_lock lock(mutex_);
  // A decode that fails gives all its share back, so a picture waits for those in progress
  // rather than being refused for room that is about to come free. Waiters hold nothing, so
  // the wait always ends.
  changed_.wait(lock, [&] { return bytes <= limit_ - std::min(used_, limit_) || decoding_ == 0; });
  // Clamped because SetLimit may go below what is in use: limit 100 with 120 used leaves room 0,
  // not a wrapped huge number.
  if (bytes > limit_ - std::min(used_, limit_)) return false;
  used_ += bytes;
  if (used_ > peak_) peak_ = used_;
  ++decoding_;
  return true;
}

void PictureBudget::Give(uint64_t bytes, bool endsDecode) {
  {
    std::lock_guard lock(mutex_);
    used_ -= bytes;
    if (endsDecode) --decoding_;
  }
  changed_.notify_all();
}

PictureReservation::PictureReservation(PictureBudget* budget, uint64_t bytes)
    : budget_(budget), bytes_(bytes) {
  held_ = !budget_ || budget_->Take(bytes);
  decoding_ = budget_ && held_;
  if (!held_) {
    budget_ = nullptr;
    bytes_ = 0;
  }
}

PictureReservation::PictureReservation(PictureReservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      held_(std::exchange(other.held_, false)),
      decoding_(std::exchange(other.decoding_, false)) {}

PictureReservation& PictureReservation::operator=(PictureReservation&& other) noexcept {
  if (this != &other) {
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    held_ = std::exchange(other.held_, false);
    decoding_ = std::exchange(other.decoding_, false);
  }
  return *this;
}

void PictureReservation::Settle(uint64_t bytes) {
  const uint64_t kept = bytes < bytes_ ? bytes : bytes_;
  // Ending a decode calls Give even for 0 bytes, as when 100 held settles at 100: a waiter may
  // need the decode count to drop.
  if (budget_ && (decoding_ || kept < bytes_)) budget_->Give(bytes_ - kept, decoding_);
  decoding_ = false;
  bytes_ = kept;
}

void PictureReservation::Release() {
  // Must come before budget_ is cleared, or the bytes would stay counted.
  Settle(0);
  budget_ = nullptr;
  held_ = false;
}
