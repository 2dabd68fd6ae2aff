#include "graphics/png_trns16.h"

#include <png.h>

#include <QImageIOHandler>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct MemorySource {
  const uint8_t* bytes;
  size_t size;
  size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "truncated");
  std::memcpy(out, source->bytes + source->at, count);
  source->at += count;
}

// Quiet: a picture that does not decode is reported by the caller, not on stderr.
void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

QSize PngTrns16Size(const uint8_t* bytes, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Signature, then IHDR: length 13, type, width, height, depth, colour type, ..., CRC.
  constexpr size_t kIhdrEnd = 8 + 8 + 13 + 4;
  if (!bytes || size < kIhdrEnd || std::memcmp(bytes, kSignature, 8) != 0) return {};
  const uint8_t* ihdr = bytes + 8;
  if (BigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return {};
  const uint32_t width = BigEndian32(ihdr + 8), height = BigEndian32(ihdr + 12);
  if (ihdr[16] != 16 || ihdr[17] != PNG_COLOR_TYPE_RGB) return {};
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return {};
  for (size_t at = kIhdrEnd; size - at >= 8;) {
    const uint32_t length = BigEndian32(bytes + at);
    const uint8_t* type = bytes + at + 4;
    if (std::memcmp(type, "tRNS", 4) == 0) return QSize(int(width), int(height));
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return {};
    if (length > size - at - 8 || size - at - 8 - length < 4) return {};
    at += 8 + size_t(length) + 4;
  }
  return {};
}

QImage DecodePngTrns16(const uint8_t* bytes, size_t size) {
  const QSize pictureSize = PngTrns16Size(bytes, size);
  if (!pictureSize.isValid()) return {};
  // Qt's own allocation, as its readers do: the size is checked against the allocation limit
  // without overflowing for any width and height the header may claim.
  QImage picture;
  if (!QImageIOHandler::allocateImage(pictureSize, QImage::Format_ARGB32, &picture)) return {};

  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  MemorySource source{bytes, size};
  std::vector<png_bytep> rows(size_t(picture.height()));
  for (int y = 0; y < picture.height(); ++y) rows[size_t(y)] = picture.scanLine(y);
  // Nothing past this point owns anything that libpng's longjmp would skip.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return {};
  }
  png_set_read_fn(png, &source, ReadFromMemory);
  png_read_info(png, info);
  png_set_tRNS_to_alpha(png);
  png_set_scale_16(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  png_set_bgr(png);  // ARGB32 words are B, G, R, A in memory
#else
  png_set_swap_alpha(png);
#endif
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(picture.width()) * 4)
    png_error(png, "unexpected row size");
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}
