// Fills slots from files, reading and decoding them on a DecodePool while the caller goes on.
// Each result is handed to its slot on the caller's thread, in the order the loads were asked,
// so the slots end as loading them one by one leaves them; the device calls (textures, sound
// buffers) and any message they show happen there, in TakeReady, Finish, or a Load that has to
// wait; while it waits, the window system in force paints (ProcessEventsExceptInput). A caller
// that shows a message of its own calls Finish first, so messages keep their order.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "pilot/decode_pool.h"
#include "pilot/slot_entry.h"

class SlotLoader {
 public:
  // withoutDevice: how much a slot without its device decodes (Entry::Decoding).
  explicit SlotLoader(DecodePool& pool = DecodePool::Shared(),
                      SlotDecode withoutDevice = SlotDecode::None);
  // Finishes.
  ~SlotLoader();
  SlotLoader(const SlotLoader&) = delete;
  SlotLoader& operator=(const SlotLoader&) = delete;

  // entry.LoadFile(path), then `then` on the caller's thread. entry (a PictureEntry or a
  // SoundEntry) must stay in place until its result is handed over.
  template <typename Entry>
  void Load(Entry& entry, const std::string& path, std::function<void()> then = {});
  // Hands over the results at the front of the order that are ready, without waiting.
  void TakeReady();
  // Waits for every result and hands it over.
  void Finish();

 private:
  // One load waiting to be handed over.
  struct Pending {
    virtual ~Pending() = default;
    virtual bool Ready() const = 0;
    virtual bool WaitReady(std::chrono::milliseconds most) const = 0;
    virtual void HandOver() = 0;
  };
  template <typename Entry>
  struct PendingLoad;
  void Queue(std::unique_ptr<Pending> pending);
  void HandOverFront();

  DecodePool& pool_;
  SlotDecode withoutDevice_;
  std::deque<std::unique_ptr<Pending>> pending_;
};
