// Ogg Vorbis voice clips, decoded whole into a clip image at load time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sound/wave_source.h"

struct ClipImage {
  std::unique_ptr<uint8_t[]> bytes;  // kClipHeaderSize + capacity bytes
  uint32_t total = 0;                // PCM bytes decoded
  WaveSource Source() const { return WaveSource(bytes.get(), total); }
};

// path is a code page 932 path. Nothing when the file does not open, is not Ogg Vorbis, or
// its duration gives no usable size; a decoding error part-way keeps what came before it.
// Shows no message; the file is closed again on every path.
std::optional<ClipImage> DecodeOggFile(const std::string& path);
