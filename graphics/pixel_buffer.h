// A block of 0xAARRGGBB pixels in memory, rows `Stride()` pixels apart: the software device's
// back buffer and what off-screen windows keep of a presented frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PixelBuffer {
 public:
  PixelBuffer() = default;
  // width x height pixels, each `fill`; throws std::bad_alloc when there is no memory.
  PixelBuffer(int width, int height, uint32_t fill = 0);
  // A copy of height rows of width pixels from pixels, stride pixels apart.
  PixelBuffer(const uint32_t* pixels, int width, int height, size_t stride);

  bool IsNull() const { return pixels_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  size_t Stride() const { return size_t(width_); }

  uint32_t* Row(int y) { return pixels_.data() + size_t(y) * Stride(); }
  const uint32_t* Row(int y) const { return pixels_.data() + size_t(y) * Stride(); }
  uint32_t* Data() { return pixels_.data(); }
  const uint32_t* Data() const { return pixels_.data(); }
  uint32_t Pixel(int x, int y) const { return Row(y)[x]; }

  void Fill(uint32_t pixel);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};
