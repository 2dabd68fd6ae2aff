// One pilot's pictures have one budget, as its sound has (sound/sound_budget.h). A picture
// takes what its texture and its decoding will hold, from the size its header gives, before it
// is decoded; a picture that would pass the budget is refused without being decoded. After
// the decode it keeps its texture's share, for as long as its sprite keeps the texture.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The texture memory one pilot's pictures may hold: 800 MiB, what 50 pictures of 2048 x 2048
// cost as textures (16 MiB each), so that a full pilot of pictures that large loads whole,
// while 50 headers claiming the largest pictures (8192 x 4096, 128 MiB each) cannot take the
// editor to gigabytes.
inline constexpr uint64_t kPilotPictureBudget = uint64_t{50} * 2048 * 2048 * 4;

// The bytes of a texture of width x height texels (the power-of-two size a picture is loaded
// into).
constexpr uint64_t TextureBytes(uint32_t width, uint32_t height) {
  return uint64_t{width} * height * 4;
}

class PictureBudget {
 public:
  explicit PictureBudget(uint64_t limit) : limit_(limit) {}
  PictureBudget(const PictureBudget&) = delete;
  PictureBudget& operator=(const PictureBudget&) = delete;

  // The budget of the pilot being edited, shared by its picture slots (editor and pilot-tool
  // alike), kPilotPictureBudget unless a test sets another limit; never destroyed, so sprites
  // released at process exit still find it.
  static PictureBudget& Pilot();

  uint64_t Limit() const;
  // The seam for tests: a small limit. Reservations made before keep what they hold.
  void SetLimit(uint64_t limit);
  uint64_t Used() const;
  // The most ever held at once since the last ResetPeak.
  uint64_t Peak() const;
  void ResetPeak();

 private:
  friend class PictureReservation;
  // Takes bytes for a decode; while they do not fit, waits as long as other decodes in progress
  // may still end and give room back. False when they never will.
  bool Take(uint64_t bytes);
  void Give(uint64_t bytes, bool endsDecode);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t limit_;
  uint64_t used_ = 0;
  uint64_t peak_ = 0;
  int decoding_ = 0;  // reservations of decodes still in progress
};

// What one picture holds of a budget, given back when the reservation goes (a move takes it
// along).
class PictureReservation {
 public:
  // Holds nothing.
  PictureReservation() = default;
  // Takes bytes of budget for a decode in progress (null: without limit); !held() when the
  // budget refuses them.
  PictureReservation(PictureBudget* budget, uint64_t bytes);
  ~PictureReservation() { Release(); }
  PictureReservation(PictureReservation&& other) noexcept;
  PictureReservation& operator=(PictureReservation&& other) noexcept;

  bool held() const { return held_; }
  uint64_t Bytes() const { return bytes_; }
  // The decode has ended: keeps bytes (no more than it holds) and gives back the rest, and no
  // other decode waits for it any more.
  void Settle(uint64_t bytes);
  // Gives everything back.
  void Release();

 private:
  PictureBudget* budget_ = nullptr;
  uint64_t bytes_ = 0;
  bool held_ = false;
  bool decoding_ = false;
};
