#include "pilot/slot_loader.h"

#include <algorithm>
#include <chrono>

#include "platform/window_system.h"

namespace {

// Results waiting to be handed over, beyond which Load waits: decoded clips are copied into
// their buffers only at the hand-over, so this bounds the memory an open holds beyond its
// slots, while keeping every worker busy.
size_t MaxPending(const DecodePool& pool) { return 2 * std::max(1u, pool.Workers()); }

// How often a wait for a worker lets the window paint.
constexpr std::chrono::milliseconds kPaintEvery(50);

}  // namespace

template <typename Entry>
struct SlotLoader::PendingLoad : Pending {
  Entry* entry = nullptr;
  std::future<decltype(Entry::Read(std::string(), SlotDecode::None))> read;
  std::function<void()> then;

  bool Ready() const override { return WaitReady(std::chrono::milliseconds(0)); }
  bool WaitReady(std::chrono::milliseconds most) const override {
    return read.wait_for(most) == std::future_status::ready;
  }
  void HandOver() override {
    entry->Take(read.get());
    if (then) then();
  }
};

SlotLoader::SlotLoader(DecodePool& pool, SlotDecode withoutDevice)
    : pool_(pool), withoutDevice_(withoutDevice) {}

SlotLoader::~SlotLoader() { Finish(); }

template <typename Entry>
void SlotLoader::Load(Entry& entry, const std::string& path, std::function<void()> then) {
  auto pending = std::make_unique<PendingLoad<Entry>>();
  pending->entry = &entry;
  pending->read = pool_.Submit(
      [path, decode = Entry::Decoding(withoutDevice_)] { return Entry::Read(path, decode); });
  pending->then = std::move(then);
  Queue(std::move(pending));
}

template void SlotLoader::Load(PictureEntry&, const std::string&, std::function<void()>);
template void SlotLoader::Load(SoundEntry&, const std::string&, std::function<void()>);

void SlotLoader::Queue(std::unique_ptr<Pending> pending) {
  pending_.push_back(std::move(pending));
  while (pending_.size() > MaxPending(pool_)) HandOverFront();
  TakeReady();
}

// Off the queue first: a hand-over may show a message, and the queue stays whole meanwhile.
// While a worker is still decoding it, the window keeps painting (a large picture or a long
// clip takes seconds), but takes no input, so no command starts in the middle of the load.
void SlotLoader::HandOverFront() {
  std::unique_ptr<Pending> front = std::move(pending_.front());
  pending_.pop_front();
  while (!front->WaitReady(kPaintEvery)) {
    if (WindowSystem* system = CurrentWindowSystem()) system->ProcessEventsExceptInput();
  }
  front->HandOver();
}

void SlotLoader::TakeReady() {
  while (!pending_.empty() && pending_.front()->Ready()) HandOverFront();
}

void SlotLoader::Finish() {
  while (!pending_.empty()) HandOverFront();
}
