// Ogg Vorbis voice clips, decoded whole into a clip image at load time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
  WaveSource Source() const { return WaveSource(bytes.get(), total); }
  // Bytes of memory the block keeps (whole pages).
  size_t HeldBytes() const { return bytes.get_deleter().mapped; }
};

// path is a code page 932 path of a regular file. Nothing when the file does not open, is
// not Ogg Vorbis, or its duration gives no usable size; a decoding error part-way keeps what
// came before it. Shows no message; the file is closed again on every path.
std::optional<ClipImage> DecodeOggFile(const std::string& path);
// The same from the bytes of an Ogg Vorbis file already in memory (a slot's bytes: the file
// is read once). The bytes must stay in place during the call only.
std::optional<ClipImage> DecodeOggData(const uint8_t* bytes, size_t size);

// What DecodeOggData reports of a clip, learnt without keeping its PCM.
struct ClipSummary {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t total = 0;  // PCM bytes decoded
};
// The same facts as DecodeOggData gives for the same bytes, decoding through a small buffer.
std::optional<ClipSummary> SummarizeOggData(const uint8_t* bytes, size_t size);
