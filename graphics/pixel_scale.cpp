/*
 * Resamples a pixel block in integer arithmetic. Without smoothing, each target pixel copies one
 * source pixel; with it, taps worked out once per column and row name two neighbours and their
 * weight, and each pixel is mixed across, then down.
 */
#include "graphics/pixel_scale.h"

#include <algorithm>
#include <vector>

namespace {

// Where each target pixel's centre falls in the source, in 1/256 of a pixel, clamped to the
// centres of the edge pixels.
struct Tap {
  uint32_t first;
  uint32_t weight;  // of the next pixel, 0..256
};

std::vector<Tap> Taps(uint32_t sourceLength, uint32_t length) {
  std::vector<Tap> taps(length);
  for (uint32_t i = 0; i < length; ++i) {
    // From 2 pixels to 4, the centres come to -64, 64, 192 and 320, clamped to 0, 64, 192 and 256:
    // the last is pixel 1 with weight 0.
    const int64_t centre =
        ((int64_t(2 * i + 1) * sourceLength * 256) / (int64_t(2) * length)) - 128;
    const int64_t clamped = std::clamp<int64_t>(centre, 0, int64_t(sourceLength - 1) * 256);
    taps[i].first = uint32_t(clamped >> 8);
    taps[i].weight = uint32_t(clamped & 0xFF);
  }
  return taps;
}

uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
  if (weight == 0) return a;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    // The weights add up to 256 and 128 rounds to nearest, so a channel stays within 255 and
    // cannot spill into its neighbour: 0 and 255 at weight 128 give 128.
    out |= ((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
  }
  return out;
}

}  // namespace

void ScalePixels(const uint32_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                 size_t sourceStride, uint32_t* out, uint32_t width, uint32_t height, size_t stride,
                 bool smooth) {
  if (sourceWidth == 0 || sourceHeight == 0) return;
  if (!smooth) {
    for (uint32_t y = 0; y < height; ++y) {
      // The 64-bit product cannot overflow; 2 rows stretched to 4 are read as 0, 0, 1, 1.
      const uint32_t* row = source + size_t(uint64_t(y) * sourceHeight / height) * sourceStride;
      uint32_t* target = out + size_t(y) * stride;
      for (uint32_t x = 0; x < width; ++x)
        target[x] = row[size_t(uint64_t(x) * sourceWidth / width)];
    }
    return;
  }
  const std::vector<Tap> across = Taps(sourceWidth, width), down = Taps(sourceHeight, height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t* upper = source + size_t(down[y].first) * sourceStride;
    // The last row has weight 0, but Mix still reads lower, which must stay inside the source.
    const uint32_t* lower =
        down[y].first + 1 < sourceHeight ? upper + sourceStride : upper;  // the edge repeats
    uint32_t* target = out + size_t(y) * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t left = across[x].first;
      const uint32_t right = left + 1 < sourceWidth ? left + 1 : left;
      const uint32_t top = Mix(upper[left], upper[right], across[x].weight);
      const uint32_t bottom = Mix(lower[left], lower[right], across[x].weight);
      target[x] = Mix(top, bottom, down[y].weight);
    }
  }
}
