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

// No JPEG of more scans than this is decoded: each scan is another pass over the whole picture,
// so a small file of thousands of empty scans would keep a worker busy for minutes. Encoders
// write about ten; 500 is the limit libjpeg-turbo's own tools and fuzzers use.
constexpr int kMaxJpegScans = 500;

// Why a picture is not loaded. The header's rules are tried in this order.
enum class PictureFault {
  None,
  NotPicture,     // no PNG or JPEG header
  SideTooLong,    // a side passes kMaxTextureSize: no device makes its texture
  TooManyPixels,  // its pixels pass kMaxPictureBytes
  OverBudget,     // the pilot's picture budget has no room for its texture
  TooManyScans,   // a JPEG of more scans than kMaxJpegScans
  Damaged,        // the data is damaged, or ends before the picture does
  OutOfMemory,
};

struct PictureHeader {
  PictureFileFormat fileType = PictureFileFormat::Other;
  uint32_t width = 0, height = 0;
  bool alpha = false;  // the file can hold transparency (an alpha channel or tRNS)
  // What the decoder itself holds while it decodes, beyond the rows it writes: a JPEG of
  // several scans keeps every coefficient of the picture until its last scan.
  uint64_t workBytes = 0;
};

// Reads the header of a PNG or JPEG held in memory; false for any other bytes or a damaged
// header.
bool ReadPictureHeader(const uint8_t* bytes, size_t size, PictureHeader* header);

// Whether the picture's pixels fit in limitBytes (any width and height, no overflow).
bool PictureFits(const PictureHeader& header, size_t limitBytes = kMaxPictureBytes);

// The rules a header is held to before anything is decoded: a side, then the pixel count
// (SideTooLong, TooManyPixels); None when the picture may be decoded.
PictureFault HeaderFault(const PictureHeader& header);

// Decodes the whole picture into header.height rows of header.width pixels, stride pixels
// apart, starting at out. False when the bytes do not decode to the header's picture or are
// cut short, or the picture does not fit kMaxPictureBytes; what was written is then undefined.
bool DecodePictureInto(const uint8_t* bytes, size_t size, const PictureHeader& header,
                       uint32_t* out, size_t stride);
// The same, telling why it failed. stride 0 writes every row over the first, for a decode that
// keeps no pixels.
PictureFault DecodePictureRows(const uint8_t* bytes, size_t size, const PictureHeader& header,
                               uint32_t* out, size_t stride);
// Decodes the whole picture through one row, keeping no pixels: whether it would load, with
// what the header's rules say first.
PictureFault VerifyPicture(const uint8_t* bytes, size_t size, const PictureHeader& header);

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
