// Fills slots from files, reading and decoding them on a DecodePool while the caller goes on.
// Each result is handed to its slot on the caller's thread, in the order the loads were asked,
// so the slots end as loading them one by one leaves them; the device calls (textures, sound
// buffers) and any message they show happen there, in TakeReady, Finish, or a Load that has to
// wait. A caller that shows a message of its own calls Finish first, so messages keep their
// order.
#pragma once

#include <deque>
#include <functional>
#include <future>
#include <string>

#include "pilot/decode_pool.h"
#include "pilot/slot_entry.h"

class SlotLoader {
 public:
  explicit SlotLoader(DecodePool& pool = DecodePool::Shared());
  // Finishes.
  ~SlotLoader();
  SlotLoader(const SlotLoader&) = delete;
  SlotLoader& operator=(const SlotLoader&) = delete;

  // entry.LoadFile(path), then `then` on the caller's thread. entry must stay in place until
  // its result is handed over.
  void Load(PictureEntry& entry, const std::string& path, std::function<void()> then = {});
  void Load(SoundEntry& entry, const std::string& path, std::function<void()> then = {});
  // Hands over the results at the front of the order that are ready, without waiting.
  void TakeReady();
  // Waits for every result and hands it over.
  void Finish();

 private:
  struct Pending {
    PictureEntry* picture = nullptr;
    std::future<PictureRead> pictureRead;
    SoundEntry* sound = nullptr;
    std::future<SoundRead> soundRead;
    std::function<void()> then;
    bool Ready() const;
    void HandOver();
  };
  void Queue(Pending pending);

  DecodePool& pool_;
  std::deque<Pending> pending_;
};
