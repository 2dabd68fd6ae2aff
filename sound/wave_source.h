// A clip image is a complete RIFF/WAVE file in memory: a 46-byte header (RIFF, an 18-byte
// "fmt " chunk, the "data" chunk header) followed by the PCM. WaveSource views one.
#pragma once

#include <cstdint>

#include "sound/sound_device.h"

constexpr uint32_t kClipHeaderSize = 46;
constexpr uint32_t kClipFormatOffset = 20;

// Writes the header of a 16-bit PCM clip holding total bytes of PCM.
void WriteClipHeader(uint8_t* image, uint16_t channels, uint32_t rate, uint32_t total);

// Views the PCM of an image, which must outlive it; the format block is copied out (the
// bytes hold no WaveFormat object to point at).
struct WaveSource {
  WaveSource(const uint8_t* image, uint32_t total);

  // Copies min(count, size) bytes from the start of the PCM; every call starts there.
  uint32_t Read(void* destination, uint32_t count) const;

  WaveFormat format;
  const uint8_t* data;
  uint32_t size;
};
