// The one picture decoder: PNG (every colour type and bit depth, with its transparency,
// interlaced or not) with libpng, JPEG (greyscale, RGB/YCbCr, CMYK/YCCK, baseline or
// progressive) with libjpeg. Pixels come out as straight (not premultiplied) 0xAARRGGBB words,
// the stored samples as they are: no gamma, colour profile or orientation is applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/texture.h"

// No picture whose straight ARGB pixels would pass this is decoded, whatever size a header
// claims: 128 MiB, 8192 x 4096 pixels, the bound pictures have always had here.
constexpr size_t kMaxPictureBytes = size_t(128) << 20;

struct PictureHeader {
  PictureFileFormat fileType = PictureFileFormat::Other;
  uint32_t width = 0, height = 0;
  bool alpha = false;  // the file can hold transparency (an alpha channel or tRNS)
};

// Reads the header of a PNG or JPEG held in memory; false for any other bytes or a damaged
// header.
bool ReadPictureHeader(const uint8_t* bytes, size_t size, PictureHeader* header);

// Whether the picture's pixels fit in limitBytes (any width and height, no overflow).
bool PictureFits(const PictureHeader& header, size_t limitBytes = kMaxPictureBytes);

// Decodes the whole picture into header.height rows of header.width pixels, stride pixels
// apart, starting at out. False when the bytes do not decode to the header's picture or are
// cut short, or the picture does not fit kMaxPictureBytes; what was written is then undefined.
bool DecodePictureInto(const uint8_t* bytes, size_t size, const PictureHeader& header,
                       uint32_t* out, size_t stride);

// A picture decoded into pixels of its own.
struct DecodedPixels {
  PictureHeader header;
  std::unique_ptr<uint32_t[]> pixels;  // header.width x header.height, no padding
  bool ok() const { return pixels != nullptr; }
};
// Reads and decodes the picture; empty when it does not decode or does not fit limitBytes,
// checked before anything is allocated.
DecodedPixels DecodePicturePixels(const uint8_t* bytes, size_t size,
                                  size_t limitBytes = kMaxPictureBytes);
