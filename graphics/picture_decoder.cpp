#include "graphics/picture_decoder.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// After jpeglib.h: the message codes.
#include <jerror.h>

// libpng and libjpeg report errors by longjmp. Each function that calls them is C-style: from
// its setjmp on, its frame holds no object with a destructor, and the callbacks it hands over
// only copy bytes, so a jump skips nothing but the library's own state, which the function
// destroys where the jump lands.

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kBigEndian = true;
#else
constexpr bool kBigEndian = false;
#endif

// ---- PNG

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PngSource {
  const uint8_t* bytes;
  size_t size;
  size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "cut short");
  std::memcpy(out, source->bytes + source->at, count);
  source->at += count;
}

// Quiet: a picture that does not decode is reported by the caller, not on stderr.
void StopPng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnorePngWarning(png_structp, png_const_charp) {}

png_structp NewPngReader() {
  return png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopPng, IgnorePngWarning);
}

// C-style (see the top of the file).
bool ReadPngHeader(const uint8_t* bytes, size_t size, PictureHeader* header) {
  png_structp png = NewPngReader();
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngSource source{bytes, size, 0};
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, ReadPngBytes);
  png_read_info(png, info);
  header->fileType = PictureFileFormat::Png;
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                  png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// C-style (see the top of the file).
PictureFault DecodePng(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                       uint32_t* out, size_t stride) {
  png_structp png = NewPngReader();
  if (!png) return PictureFault::OutOfMemory;
  png_infop info = png_create_info_struct(png);
  PngSource source{bytes, size, 0};
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return info ? PictureFault::Damaged : PictureFault::OutOfMemory;
  }
  png_set_read_fn(png, &source, ReadPngBytes);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
    png_error(png, "not the picture of the header");
  // Every kind to 8-bit RGBA: palette to colours, low-depth grey to 8 bits, tRNS to alpha,
  // 16-bit samples rounded to 8, grey to RGB, opaque kinds given an opaque alpha.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // 0xAARRGGBB words: B, G, R, A in memory on little-endian machines, A, R, G, B on others.
  if (kBigEndian)
    png_set_swap_alpha(png);
  else
    png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row size");
  // Each pass fills in its own pixels of every row.
  for (int pass = 0; pass < passes; ++pass)
    for (uint32_t y = 0; y < height; ++y)
      png_read_row(png, reinterpret_cast<png_bytep>(out + size_t(y) * stride), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return PictureFault::None;
}

// ---- JPEG

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that the library's err pointer is this record
  jmp_buf jump;
  // Set while the scans are decoded: every warning of damaged or missing data refuses the
  // picture, which the library would otherwise fill in (a scan cut and closed by an end marker
  // gives JWRN_HIT_MARKER, bytes that end early JWRN_JPEG_EOF).
  bool strict = false;
  PictureFault fault = PictureFault::Damaged;  // why the jump was taken
};

[[noreturn]] void StopJpeg(j_common_ptr jpeg) {
  auto* errors = reinterpret_cast<JpegErrors*>(jpeg->err);
  if (errors->manager.msg_code == JERR_OUT_OF_MEMORY) errors->fault = PictureFault::OutOfMemory;
  std::longjmp(errors->jump, 1);
}

[[noreturn]] void StopJpegFor(j_common_ptr jpeg, PictureFault fault) {
  reinterpret_cast<JpegErrors*>(jpeg->err)->fault = fault;
  std::longjmp(reinterpret_cast<JpegErrors*>(jpeg->err)->jump, 1);
}

// Warnings about what the file says of itself, not about its pixels, which come out whole.
bool AboutMetadataOnly(int code) {
  return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC;
}

// Quiet. Reading the header, only bytes that end before it refuse the picture; decoding, any
// warning but those about metadata does.
void JpegMessage(j_common_ptr jpeg, int level) {
  if (level >= 0) return;  // trace messages
  const auto* errors = reinterpret_cast<const JpegErrors*>(jpeg->err);
  const int code = jpeg->err->msg_code;
  if (code == JWRN_JPEG_EOF || (errors->strict && !AboutMetadataOnly(code))) StopJpeg(jpeg);
}
void IgnoreJpegOutput(j_common_ptr) {}

// Called between the decoder's steps, so a file of too many scans stops at the first scan past
// the limit, before its passes over the picture add up.
void LimitJpegScans(j_common_ptr jpeg) {
  if (reinterpret_cast<j_decompress_ptr>(jpeg)->input_scan_number > kMaxJpegScans)
    StopJpegFor(jpeg, PictureFault::TooManyScans);
}

void QuietJpegErrors(JpegErrors* errors) {
  jpeg_std_error(&errors->manager);
  errors->manager.error_exit = StopJpeg;
  errors->manager.emit_message = JpegMessage;
  errors->manager.output_message = IgnoreJpegOutput;
}

// What the library keeps of a picture of several scans: every component's coefficients, in
// blocks of 64 two-byte numbers, rounded up to whole sampling units (as jdcoefct.c asks).
uint64_t JpegWorkBytes(const jpeg_decompress_struct& jpeg) {
  if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&jpeg))) return 0;
  uint64_t bytes = 0;
  for (int i = 0; i < jpeg.num_components; ++i) {
    const jpeg_component_info& c = jpeg.comp_info[i];
    const uint64_t h = uint64_t(c.h_samp_factor), v = uint64_t(c.v_samp_factor);
    const uint64_t across = (c.width_in_blocks + h - 1) / h * h;
    const uint64_t down = (c.height_in_blocks + v - 1) / v * v;
    bytes += across * down * sizeof(JBLOCK);
  }
  return bytes;
}

bool IsInk(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// C-style (see the top of the file).
bool ReadJpegHeader(const uint8_t* bytes, size_t size, PictureHeader* header) {
  if (size > ULONG_MAX) return false;
  jpeg_decompress_struct jpeg{};
  JpegErrors errors;
  QuietJpegErrors(&errors);
  jpeg.err = &errors.manager;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&jpeg);
    return false;
  }
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&jpeg, TRUE);
  header->fileType = PictureFileFormat::Jpeg;
  header->width = jpeg.image_width;
  header->height = jpeg.image_height;
  header->alpha = false;
  header->workBytes = JpegWorkBytes(jpeg);
  jpeg_destroy_decompress(&jpeg);
  return true;
}

// Inverted ink (as image programs store CMYK) to colour, in place: each sample times the
// black sample.
void InkToColour(uint8_t* row, uint32_t width) {
  auto* pixels = reinterpret_cast<uint32_t*>(row);
  for (uint32_t x = 0; x < width; ++x) {
    const uint8_t* ink = row + size_t(x) * 4;
    const uint32_t k = ink[3];
    pixels[x] = 0xFF000000u | ink[0] * k / 255 << 16 | ink[1] * k / 255 << 8 | ink[2] * k / 255;
  }
}

// C-style (see the top of the file).
PictureFault DecodeJpeg(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                        uint32_t* out, size_t stride) {
  if (size > ULONG_MAX) return PictureFault::NotPicture;
  jpeg_decompress_struct jpeg{};
  JpegErrors errors;
  QuietJpegErrors(&errors);
  jpeg.err = &errors.manager;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitJpegScans;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&jpeg);
    return errors.fault;
  }
  jpeg_create_decompress(&jpeg);
  jpeg.progress = &progress;
  // The library's own buffers (a progressive picture's coefficients) are bounded too.
  jpeg.mem->max_memory_to_use = long(kMaxPictureBytes * 3);
  jpeg_mem_src(&jpeg, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(&jpeg, TRUE);
  errors.strict = true;
  const bool ink = IsInk(jpeg.jpeg_color_space);
  // Grey and YCbCr straight to 0xAARRGGBB words with an opaque alpha; ink to CMYK first.
  jpeg.out_color_space = ink ? JCS_CMYK : kBigEndian ? JCS_EXT_ARGB : JCS_EXT_BGRA;
  jpeg_start_decompress(&jpeg);
  if (jpeg.output_width != width || jpeg.output_height != height || jpeg.output_components != 4)
    StopJpeg(reinterpret_cast<j_common_ptr>(&jpeg));
  JSAMPROW rows[16];
  while (jpeg.output_scanline < height) {
    const uint32_t first = jpeg.output_scanline;
    const uint32_t count = height - first < 16 ? height - first : 16;
    for (uint32_t i = 0; i < count; ++i)
      rows[i] = reinterpret_cast<JSAMPROW>(out + size_t(first + i) * stride);
    // Rows written over one another (stride 0) come out one at a time.
    const uint32_t read = jpeg_read_scanlines(&jpeg, rows, stride == 0 ? 1 : count);
    if (read == 0) StopJpeg(reinterpret_cast<j_common_ptr>(&jpeg));
    if (ink)
      for (uint32_t i = 0; i < read; ++i) InkToColour(rows[i], width);
  }
  jpeg_finish_decompress(&jpeg);
  // The scans after the last row (a sequential file's) count as well.
  LimitJpegScans(reinterpret_cast<j_common_ptr>(&jpeg));
  jpeg_destroy_decompress(&jpeg);
  return PictureFault::None;
}

bool IsPng(const uint8_t* bytes, size_t size) {
  return size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, 8) == 0;
}

bool IsJpeg(const uint8_t* bytes, size_t size) {
  return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

bool ReadPictureHeader(const uint8_t* bytes, size_t size, PictureHeader* header) {
  if (!bytes || !header) return false;
  PictureHeader read;
  const bool ok = IsPng(bytes, size)    ? ReadPngHeader(bytes, size, &read)
                  : IsJpeg(bytes, size) ? ReadJpegHeader(bytes, size, &read)
                                        : false;
  if (!ok || read.width == 0 || read.height == 0) return false;
  *header = read;
  return true;
}

bool PictureFits(const PictureHeader& header, size_t limitBytes) {
  if (header.width == 0 || header.height == 0) return false;
  const size_t rowBytes = size_t(header.width) * 4;  // at most 2^34: no overflow
  return header.height <= limitBytes / rowBytes;
}

PictureFault HeaderFault(const PictureHeader& header) {
  if (header.width > kMaxTextureSize || header.height > kMaxTextureSize)
    return PictureFault::SideTooLong;
  if (!PictureFits(header)) return PictureFault::TooManyPixels;
  return PictureFault::None;
}

PictureFault DecodePictureRows(const uint8_t* bytes, size_t size, const PictureHeader& header,
                               uint32_t* out, size_t stride) {
  if (!bytes || !out || (stride != 0 && stride < header.width)) return PictureFault::NotPicture;
  if (!PictureFits(header)) return PictureFault::TooManyPixels;
  switch (header.fileType) {
    case PictureFileFormat::Png:
      return IsPng(bytes, size) ? DecodePng(bytes, size, header.width, header.height, out, stride)
                                : PictureFault::NotPicture;
    case PictureFileFormat::Jpeg:
      return IsJpeg(bytes, size) ? DecodeJpeg(bytes, size, header.width, header.height, out, stride)
                                 : PictureFault::NotPicture;
    default:
      return PictureFault::NotPicture;
  }
}

bool DecodePictureInto(const uint8_t* bytes, size_t size, const PictureHeader& header,
                       uint32_t* out, size_t stride) {
  return stride != 0 && DecodePictureRows(bytes, size, header, out, stride) == PictureFault::None;
}

PictureFault VerifyPicture(const uint8_t* bytes, size_t size, const PictureHeader& header) {
  if (const PictureFault fault = HeaderFault(header); fault != PictureFault::None) return fault;
  std::unique_ptr<uint32_t[]> row(new (std::nothrow) uint32_t[header.width]);
  if (!row) return PictureFault::OutOfMemory;
  return DecodePictureRows(bytes, size, header, row.get(), 0);
}

DecodedPixels DecodePicturePixels(const uint8_t* bytes, size_t size, size_t limitBytes) {
  DecodedPixels decoded;
  if (!ReadPictureHeader(bytes, size, &decoded.header) || !PictureFits(decoded.header, limitBytes))
    return decoded;
  const size_t count = size_t(decoded.header.width) * decoded.header.height;
  std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[count]);
  if (!pixels ||
      !DecodePictureInto(bytes, size, decoded.header, pixels.get(), decoded.header.width))
    return decoded;
  decoded.pixels = std::move(pixels);
  return decoded;
}
