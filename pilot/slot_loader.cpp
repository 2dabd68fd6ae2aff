#include "pilot/slot_loader.h"

#include <algorithm>
#include <chrono>

namespace {

// Results waiting to be handed over, beyond which Load waits: decoded clips are copied into
// their buffers only at the hand-over, so this bounds the memory an open holds beyond its
// slots, while keeping every worker busy.
size_t MaxPending(const DecodePool& pool) { return 2 * std::max(1u, pool.Workers()); }

template <typename Result>
bool IsReady(const std::future<Result>& result) {
  return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

bool SlotLoader::Pending::Ready() const {
  return picture ? IsReady(pictureRead) : IsReady(soundRead);
}

void SlotLoader::Pending::HandOver() {
  if (picture) {
    picture->Take(pictureRead.get());
  } else {
    sound->Take(soundRead.get());
  }
  if (then) then();
}

SlotLoader::SlotLoader(DecodePool& pool) : pool_(pool) {}

SlotLoader::~SlotLoader() { Finish(); }

void SlotLoader::Load(PictureEntry& entry, const std::string& path, std::function<void()> then) {
  Pending pending;
  pending.picture = &entry;
  pending.pictureRead = pool_.Submit(
      [path, decode = PictureEntry::Decoding()] { return PictureEntry::Read(path, decode); });
  pending.then = std::move(then);
  Queue(std::move(pending));
}

void SlotLoader::Load(SoundEntry& entry, const std::string& path, std::function<void()> then) {
  Pending pending;
  pending.sound = &entry;
  pending.soundRead = pool_.Submit(
      [path, decode = SoundEntry::Decoding()] { return SoundEntry::Read(path, decode); });
  pending.then = std::move(then);
  Queue(std::move(pending));
}

void SlotLoader::Queue(Pending pending) {
  pending_.push_back(std::move(pending));
  while (pending_.size() > MaxPending(pool_)) {
    Pending front = std::move(pending_.front());
    pending_.pop_front();
    front.HandOver();
  }
  TakeReady();
}

void SlotLoader::TakeReady() {
  while (!pending_.empty() && pending_.front().Ready()) {
    Pending front = std::move(pending_.front());
    pending_.pop_front();
    front.HandOver();
  }
}

void SlotLoader::Finish() {
  while (!pending_.empty()) {
    Pending front = std::move(pending_.front());
    pending_.pop_front();
    front.HandOver();
  }
}
