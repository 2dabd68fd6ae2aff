#include "graphics/png_encoder.h"

#include <png.h>

#include <new>

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kBigEndian = true;
#else
constexpr bool kBigEndian = false;
#endif

// Appends without throwing: an exception must not pass through libpng's frames.
bool Append(std::vector<uint8_t>* out, const uint8_t* bytes, size_t count) noexcept {
  try {
    out->insert(out->end(), bytes, bytes + count);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void WritePngBytes(png_structp png, png_bytep bytes, size_t count) {
  if (!Append(static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png)), bytes, count))
    png_error(png, "out of memory");
}
void NoFlush(png_structp) {}
void StopPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: from its setjmp on, this frame holds no object with a
// destructor (the bytes go to the caller's vector), so a jump skips nothing but libpng's own
// state, destroyed where the jump lands.
bool WritePng(const uint32_t* pixels, uint32_t width, uint32_t height, size_t stride,
              bool withAlpha, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopPng, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, WritePngBytes, NoFlush);
  png_set_IHDR(png, info, width, height, 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // 0xAARRGGBB words are B, G, R, A in memory on little-endian machines, A, R, G, B on others.
  if (kBigEndian) {
    if (withAlpha)
      png_set_swap_alpha(png);
    else
      png_set_filler(png, 0, PNG_FILLER_BEFORE);
  } else {
    png_set_bgr(png);
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  }
  for (uint32_t y = 0; y < height; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint32_t* pixels, uint32_t width, uint32_t height,
                               size_t stride, bool withAlpha) {
  std::vector<uint8_t> out;
  if (!pixels || width == 0 || height == 0 || stride < width ||
      !WritePng(pixels, width, height, stride, withAlpha, &out))
    return {};
  return out;
}
