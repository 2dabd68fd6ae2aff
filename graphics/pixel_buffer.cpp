/*
 * Fills or copies pixels into a tightly packed block, treating negative sizes as 0.
 */
#include "graphics/pixel_buffer.h"

#include <algorithm>
#include <cstring>

PixelBuffer::PixelBuffer(int width, int height, uint32_t fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(size_t(width_) * size_t(height_), fill) {
  // With either side 0 there are no pixels, so 5 x 0 is stored as 0 x 0.
  if (pixels_.empty()) width_ = height_ = 0;
}

PixelBuffer::PixelBuffer(const uint32_t* pixels, int width, int height, size_t stride)
    : PixelBuffer(width, height) {
  for (int y = 0; y < height_; ++y)
    std::memcpy(Row(y), pixels + size_t(y) * stride, size_t(width_) * sizeof(uint32_t));
}

void PixelBuffer::Fill(uint32_t pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }
