/*
 * Encodes a generated tone in memory, then writes the bytes to path.
 */
#include "tests/pilot/fixtures.h"

#include <cstdint>

#include "tests/common/ogg_encoder.h"

namespace fixtures {

bool MakeOgg(const std::string& path, int channels, int rate, double seconds, int seed) {
  const int frames = static_cast<int>(seconds * rate);
  // The seed reaches only the encoder, so clips differing in seed alone share one tone.
  const std::string bytes =
      EncodeOgg(channels, rate, Tone(channels, rate, frames, 0.4), 1234 + seed);
  return WriteFile(path, bytes);
}

}  // namespace fixtures
