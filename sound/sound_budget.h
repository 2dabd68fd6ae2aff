// One pilot's decoded sound has one budget. A clip reserves the bytes the mixer will hold of it
// while it is decoded, before the decoder writes them, and holds them for as long as its voice
// keeps it; a clip that would pass the budget stops decoding there and is refused. Decodes on
// several threads share one budget safely: every reservation is atomic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// The decoded sound one pilot may hold: 1 GiB, about 100 minutes of 44.1 kHz stereo.
inline constexpr uint64_t kPilotSoundBudget = uint64_t{1} << 30;

// What the mixer holds of pcmBytes of 16-bit PCM: a clip plays as stereo, so a mono clip is
// held as two equal channels (see OpenAlSoundSystem) and counts twice.
constexpr uint64_t HeldSoundBytes(uint16_t channels, uint64_t pcmBytes) {
  return channels == 1 ? 2 * pcmBytes : pcmBytes;
}

class SoundReservation;

class SoundBudget {
 public:
  explicit SoundBudget(uint64_t limit) : limit_(limit) {}
  SoundBudget(const SoundBudget&) = delete;
  SoundBudget& operator=(const SoundBudget&) = delete;

  // The budget of the pilot being edited, shared by its slots (editor and pilot-tool alike),
  // kPilotSoundBudget unless a test sets another limit; never destroyed, so voices released at
  // process exit still find it.
  static SoundBudget& Pilot();

  uint64_t Limit() const { return limit_.load(); }
  // The seam for tests: a small limit, so that no test needs gigabytes. Reservations made
  // before keep what they hold.
  void SetLimit(uint64_t limit) { limit_.store(limit); }
  // Bytes held now by the clips decoded or being decoded.
  uint64_t Used() const { return used_.load(); }
  // The most ever held at once since the last ResetPeak.
  uint64_t Peak() const { return peak_.load(); }
  void ResetPeak() { peak_.store(used_.load()); }

 private:
  friend class SoundReservation;
  // One decode waiting for room.
  struct Waiter {
    uint64_t wants;  // what its reservation would hold with the room it waits for
    bool giveUp = false;
  };
  bool TryTake(uint64_t bytes);
  void Give(uint64_t bytes);
  // Blocks until bytes more fit for a reservation that would then hold wants, or until it is
  // clear that they never will.
  bool Wait(uint64_t bytes, uint64_t wants);
  void StartGrowing();
  void StopGrowing();

  std::atomic<uint64_t> limit_;
  std::atomic<uint64_t> used_{0};
  std::atomic<uint64_t> peak_{0};
  // For the rare case that a reservation does not fit at once.
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t growing_ = 0;            // reservations of decodes in progress
  std::vector<Waiter*> waiting_;  // those of them waiting for room
};

// What one clip holds of a budget, given back when the reservation goes (a move takes it
// along). A reservation grows while its clip decodes; then it is settled and only shrinks.
class SoundReservation {
 public:
  // Holds nothing and grows without limit (a clip that is no pilot's).
  SoundReservation() = default;
  // A decode in progress against budget (null: without limit).
  explicit SoundReservation(SoundBudget* budget);
  ~SoundReservation() { Release(); }
  SoundReservation(SoundReservation&& other) noexcept;
  SoundReservation& operator=(SoundReservation&& other) noexcept;

  // Holds at least bytes. When the budget has no room, waits while other decodes in progress
  // may still end and give room back; when every decode in progress waits, the one that would
  // hold the most gives up, so a clip that passes the budget never shuts out smaller ones
  // decoding beside it. False (holding what it held) when this one gives up.
  bool GrowTo(uint64_t bytes);
  // Gives back what it holds beyond bytes.
  void ShrinkTo(uint64_t bytes);
  // The decode has ended: what is held stays until Release, and no other decode waits for it.
  void Settle();
  // Gives everything back.
  void Release();

  uint64_t Bytes() const { return bytes_; }

 private:
  SoundBudget* budget_ = nullptr;
  uint64_t bytes_ = 0;
  bool growing_ = false;
};
