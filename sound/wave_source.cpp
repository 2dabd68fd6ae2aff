/*
 * Builds the header of a clip image and reads format and PCM back out of one. WriteClipHeader and
 * the WaveSource constructor must agree on the layout: the format block written from offset 20 is
 * what the constructor copies.
 */
#include "sound/wave_source.h"

#include <algorithm>
#include <cstring>

namespace {

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, static_cast<uint16_t>(value));
  Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

void WriteClipHeader(uint8_t* image, uint16_t channels, uint32_t rate, uint32_t total) {
  std::memcpy(image, "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes: for 100 bytes of PCM it is 138.
  Put32(image + 4, total + (kClipHeaderSize - 8));
  std::memcpy(image + 8, "WAVEfmt ", 8);
  Put32(image + 16, sizeof(WaveFormat));
  Put16(image + 20, kWaveFormatPcm);
  Put16(image + 22, channels);
  Put32(image + 24, rate);
  // Bytes per second at 2 bytes a sample: 2 channels at 44100 give 176400.
  Put32(image + 28, static_cast<uint32_t>(channels) * rate * 2);
  Put16(image + 32, static_cast<uint16_t>(channels * 2));
  Put16(image + 34, 16);
  Put16(image + 36, 0);
  std::memcpy(image + 38, "data", 4);
  Put32(image + 42, total);
}

WaveSource::WaveSource(const uint8_t* image, uint32_t total)
    : data(image + kClipHeaderSize), size(total) {
  std::memcpy(&format, image + kClipFormatOffset, sizeof format);
}

uint32_t WaveSource::Read(void* destination, uint32_t count) const {
  uint32_t copied = std::min(count, size);
  if (copied) std::memcpy(destination, data, copied);
  return copied;
}
