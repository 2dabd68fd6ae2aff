// Ogg Vorbis voice clips, decoded whole into a clip image at load time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sound/sound_budget.h"
#include "sound/wave_source.h"

// Gives a clip block's pages back to the system.
struct ClipBlockRelease {
  size_t mapped = 0;  // bytes mapped from the block's start
  void operator()(uint8_t* block) const;
};

struct ClipImage {
  // kClipHeaderSize + total bytes of meaning; the block holds no more pages than they need.
  std::unique_ptr<uint8_t[], ClipBlockRelease> bytes;
  uint32_t total = 0;  // PCM bytes decoded
  // What the clip holds of the budget it was decoded against: HeldSoundBytes of its PCM.
  SoundReservation reservation;
  // The budget refused the clip: decoding stopped where it would have passed it, nothing is
  // kept (no bytes), and total says how much had been decoded by then.
  bool overBudget = false;

  WaveSource Source() const { return WaveSource(bytes.get(), total); }
  // Bytes of memory the block keeps (whole pages).
  size_t HeldBytes() const { return bytes.get_deleter().mapped; }
  // Copies what Source().Read copies, giving each part of the block back to the system once
  // it is copied, so that the clip and its copy are never both whole in memory. The clip's
  // bytes read as zeros afterwards.
  uint32_t MoveOut(void* destination, uint32_t count);
};

// path is a code page 932 path of a regular file. Nothing when the file does not open, is
// not Ogg Vorbis, or its duration gives no usable size; a decoding error part-way keeps what
// came before it. Shows no message; the file is closed again on every path.
// With a budget, the clip reserves what it decodes before decoding it (HeldSoundBytes): once
// the budget has no more room, decoding stops and the clip comes back overBudget.
std::optional<ClipImage> DecodeOggFile(const std::string& path, SoundBudget* budget = nullptr);
// The same from the bytes of an Ogg Vorbis file already in memory (a slot's bytes: the file
// is read once). The bytes must stay in place during the call only.
std::optional<ClipImage> DecodeOggData(const uint8_t* bytes, size_t size,
                                       SoundBudget* budget = nullptr);

// What DecodeOggData reports of a clip, learnt without keeping its PCM.
struct ClipSummary {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t total = 0;  // PCM bytes decoded
};
// The same facts as DecodeOggData gives for the same bytes, decoding through a small buffer.
std::optional<ClipSummary> SummarizeOggData(const uint8_t* bytes, size_t size);
