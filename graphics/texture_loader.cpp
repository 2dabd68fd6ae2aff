/*
 * Turns the bytes of a picture file into premultiplied texels and hands them to a device texture.
 * Loading by file name ends in the in-memory entry, which decodes without touching the device,
 * then creates the texture and moves the texels into it. The decoded result keeps the header's
 * outcome apart from the decode's, because the device is asked for the texture between the two
 * checks. A budget reservation covers the decode and, on success, travels with the texels. A
 * separate check verifies a picture and reports its facts without producing texels.
 */
#include "graphics/texture_loader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "files/file_handle.h"
#include "graphics/picture_decoder.h"
#include "graphics/pixel_scale.h"

namespace {

// The texel format a file's pictures take: with alpha when the file can hold any.
TextureFormat FileTextureFormat(const PictureHeader& header) {
  return header.alpha ? TextureFormat::A8R8G8B8 : TextureFormat::X8R8G8B8;
}

// A straight 0xAARRGGBB word premultiplied, rounding as the blending of the sprites expects.
uint32_t Premultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  // Red and blue are multiplied together, each in its own 16 bits. The largest sum, 0xFE01 + 0xFE
  // + 0x80 = 0xFF7F, still fits, so blue never carries into red.
  uint32_t t = (p & 0xFF00FFu) * a;
  // Divides by 255 with rounding, without a division. Colour 255 at alpha 128 gives 0x7F80; adding
  // 0x7F and 0x80 makes 0x807F, whose high byte is 128.
  t = ((t + ((t >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
  uint32_t g = ((p >> 8) & 0xFFu) * a;
  // Green's rounded result is already in bits 8 to 15, its place in the word, so it is masked and
  // not shifted down.
  g = (g + ((g >> 8) & 0xFFu) + 0x80u) & 0xFF00u;
  return a << 24 | g | t;
}

using Lanes = uint32_t __attribute__((vector_size(16)));

// Straight ARGB to the texture's texel form, in rows of stride texels: the colour key and an
// opaque format applied on the stored colours first, then premultiplied.
void ToTexelsInPlace(uint32_t* bits, size_t stride, uint32_t width, uint32_t height,
                     TextureFormat format, uint32_t colorKey) {
  const uint32_t opaque = format == TextureFormat::X8R8G8B8 ? 0xFF000000u : 0;
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t* row = bits + size_t(y) * stride;
    if (opaque != 0 || colorKey != 0) {
      for (uint32_t x = 0; x < width; ++x) {
        row[x] |= opaque;
        // The key is compared with all 32 bits, after the opaque bits went in: with X8R8G8B8 only
        // a key whose alpha is 0xFF can match. A keyed texel becomes 0 even in that format, so its
        // row no longer counts as opaque below.
        if (colorKey != 0 && row[x] == colorKey) row[x] = 0;
      }
    }
    // Most pictures with an alpha channel are opaque; testing four texels at a time passes
    // such rows several times faster than the texel loop.
    Lanes lanes = ~Lanes{};
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
      Lanes four;
      std::memcpy(&four, row + x, sizeof four);
      lanes &= four;
    }
    uint32_t all = lanes[0] & lanes[1] & lanes[2] & lanes[3];
    // The texels left over after the groups of four: a row of 6 has one group and two singles.
    for (; x < width; ++x) all &= row[x];
    // The AND of all alphas is 0xFF only when every one is, and premultiplying would then change
    // nothing.
    if (all >> 24 == 0xFF) continue;
    for (x = 0; x < width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha != 0xFF) row[x] = alpha == 0 ? 0 : Premultiply(row[x]);
    }
  }
}

}  // namespace

PictureFault ReadPictureFacts(const uint8_t* bytes, size_t size, ImageInfo* info,
                              PictureBudget* budget) {
  PictureHeader header;
  if (!ReadPictureHeader(bytes, size, &header)) return PictureFault::NotPicture;
  if (const PictureFault fault = HeaderFault(header); fault != PictureFault::None) return fault;
  // Held until this function returns, so it covers the verification below; one row of texels is
  // counted besides the decoder's own memory.
  const PictureReservation work(budget, header.workBytes + TextureBytes(header.width, 1));
  if (!work.held()) return PictureFault::OverBudget;
  if (const PictureFault fault = VerifyPicture(bytes, size, header); fault != PictureFault::None)
    return fault;
  if (info) {
    *info = ImageInfo{header.width,          header.height,  1, 1, FileTextureFormat(header),
                      ResourceKind::Texture, header.fileType};
  }
  return PictureFault::None;
}

bool ReadPictureInfo(const uint8_t* bytes, size_t size, ImageInfo* info) {
  return ReadPictureFacts(bytes, size, info) == PictureFault::None;
}

uint32_t NextPowerOfTwo(uint32_t n) {
  // The loop stops at 0x80000000, since another shift would give 0 and never reach n. 640 gives
  // 1024, 512 stays 512, and 0 gives 1.
  uint32_t p = 1;
  while (p < n && p < 0x80000000u) p <<= 1;
  return p;
}

int CreateTextureFromFile(RenderDevice* device, const std::string& fileName, uint32_t width,
                          uint32_t height, uint32_t mipLevels, uint32_t usage, TextureFormat format,
                          TexturePool pool, uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                          ImageInfo* info, void* palette, Texture** texture) {
  // Checked before the device, so that every later failure leaves the caller's pointer null.
  if (!texture) return DeviceResult::InvalidCall;
  *texture = nullptr;
  if (!device) return DeviceResult::InvalidCall;
  FileImage file;
  if (!file.Load(fileName)) return DeviceResult::InvalidData;
  return CreateTextureFromFileInMemory(device, file.data(), file.size(), width, height, mipLevels,
                                       usage, format, pool, filter, mipFilter, colorKey, info,
                                       palette, texture);
}

int CreateTextureFromFileInMemory(RenderDevice* device, const uint8_t* bytes, size_t size,
                                  uint32_t width, uint32_t height, uint32_t, uint32_t usage,
                                  TextureFormat format, TexturePool pool, uint32_t filter, uint32_t,
                                  uint32_t colorKey, ImageInfo* info, void*, Texture** texture) {
  if (!texture) return DeviceResult::InvalidCall;
  *texture = nullptr;
  if (!device) return DeviceResult::InvalidCall;
  return CreateTextureFromDecoded(
      device, DecodePicture(bytes, size, width, height, format, filter, colorKey), usage, pool,
      info, texture);
}

DecodedPicture DecodePicture(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                             TextureFormat format, uint32_t filter, uint32_t colorKey,
                             PictureBudget* budget) {
  DecodedPicture decoded;
  PictureHeader header;
  if (!ReadPictureHeader(bytes, size, &header)) return decoded;
  const uint32_t pictureWidth = header.width, pictureHeight = header.height;
  const TextureFormat fileFormat = FileTextureFormat(header);
  // From here on width and height are the texture's: a 640x480 picture with default sizes gets
  // 1024x512.
  if (width == 0 || width == kDefaultSize) width = NextPowerOfTwo(pictureWidth);
  if (height == 0 || height == kDefaultSize) height = NextPowerOfTwo(pictureHeight);
  if (format == TextureFormat::Unknown) format = fileFormat;
  // Filled in before any check that can refuse the picture, because CreateTextureFromDecoded needs
  // the size and format to ask the device even when the decode failed. decodeResult stays
  // InvalidData until the texels are finished.
  decoded.headerResult = DeviceResult::Ok;
  decoded.width = width;
  decoded.height = height;
  decoded.format = format;
  decoded.info = ImageInfo{pictureWidth,          pictureHeight,  1, 1, fileFormat,
                           ResourceKind::Texture, header.fileType};
  // No device makes a texture this large, so its texels would never be used.
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
    decoded.fault = PictureFault::SideTooLong;
    return decoded;
  }
  if (!PictureFits(header)) {
    decoded.fault = PictureFault::TooManyPixels;
    return decoded;
  }
  const bool stretch = filter != kFilterNone && (width != pictureWidth || height != pictureHeight);
  // A 640x480 picture unstretched in 1024x512 is decoded in place; in 256x256 it would overrun the
  // rows, so it needs a buffer of its own.
  const bool direct = !stretch && pictureWidth <= width && pictureHeight <= height;
  const uint64_t texelBytes = TextureBytes(width, height);
  // Asks for the peak before allocating anything: the texels, the separate picture when there is
  // one, and the decoder's working memory.
  PictureReservation reservation(
      budget,
      texelBytes + (direct ? 0 : TextureBytes(pictureWidth, pictureHeight)) + header.workBytes);
  if (!reservation.held()) {
    decoded.fault = PictureFault::OverBudget;
    return decoded;
  }
  try {
    // Nothing below writes outside the picture's area, so the transparent black around it has to
    // come from the block as constructed. Widening to size_t first keeps the product from wrapping
    // at 32 bits.
    decoded.texels = TexelBlock(size_t(width) * height);
  } catch (const std::bad_alloc&) {
    decoded.decodeResult = DeviceResult::OutOfMemory;
    decoded.fault = PictureFault::OutOfMemory;
    return decoded;
  }
  uint32_t* bits = decoded.texels.Bits();

  if (direct) {
    // The decoder writes straight into the texels' top left, which saves a copy of the whole
    // picture.
    decoded.fault = DecodePictureRows(bytes, size, header, bits, width);
    if (decoded.fault != PictureFault::None) {
      // Drops half-written texels, so that a result with a fault never carries any.
      decoded.texels = TexelBlock();
      return decoded;
    }
    // Only the picture's own area is converted. Over the full texture, X8R8G8B8 would turn the
    // transparent border into opaque black.
    ToTexelsInPlace(bits, width, pictureWidth, pictureHeight, format, colorKey);
    reservation.Settle(texelBytes);
    // The reservation must leave with the result, as the local one ends at the return while the
    // texels live on.
    decoded.reservation = std::move(reservation);
    decoded.decodeResult = DeviceResult::Ok;
    return decoded;
  }

  // Stretched, or cut to a smaller texture: the whole picture first.
  std::unique_ptr<uint32_t[]> picture(new (std::nothrow)
                                          uint32_t[size_t(pictureWidth) * pictureHeight]);
  if (!picture) {
    decoded.texels = TexelBlock();
    decoded.decodeResult = DeviceResult::OutOfMemory;
    decoded.fault = PictureFault::OutOfMemory;
    return decoded;
  }
  decoded.fault = DecodePictureRows(bytes, size, header, picture.get(), pictureWidth);
  if (decoded.fault != PictureFault::None) {
    decoded.texels = TexelBlock();
    return decoded;
  }
  if (stretch) {
    ScalePixels(picture.get(), pictureWidth, pictureHeight, pictureWidth, bits, width, height,
                width, filter != kFilterPoint);
  } else {
    // The picture exceeds the texture on at least one side but may be smaller on the other:
    // 300x100 into 256x256 copies 100 rows of 256 texels.
    const uint32_t rows = std::min(pictureHeight, height);
    const size_t rowBytes = size_t(std::min(pictureWidth, width)) * 4;
    for (uint32_t y = 0; y < rows; ++y)
      std::memcpy(bits + size_t(y) * width, picture.get() + size_t(y) * pictureWidth, rowBytes);
  }
  const uint32_t filledWidth = stretch ? width : std::min(pictureWidth, width);
  const uint32_t filledHeight = stretch ? height : std::min(pictureHeight, height);
  // After a stretch the colour key meets the scaled texels, so one that scaling moved off the
  // exact key colour stays visible.
  ToTexelsInPlace(bits, width, filledWidth, filledHeight, format, colorKey);
  reservation.Settle(texelBytes);
  decoded.reservation = std::move(reservation);
  decoded.decodeResult = DeviceResult::Ok;
  return decoded;
}

int CreateTextureFromDecoded(RenderDevice* device, DecodedPicture&& picture, uint32_t usage,
                             TexturePool pool, ImageInfo* info, Texture** texture) {
  if (!texture) return DeviceResult::InvalidCall;
  *texture = nullptr;
  if (!device) return DeviceResult::InvalidCall;
  // Without a header there is no size to ask the device for, so this failure comes before the
  // device's.
  if (Failed(picture.headerResult)) return picture.headerResult;
  Texture* made = nullptr;
  const int created =
      device->CreateTexture(picture.width, picture.height, 1, usage, picture.format, pool, &made);
  if (Failed(created)) return created;
  // The texels are moved only after a successful decode. On either failure the new texture is
  // released here, since the caller's pointer is still null and nobody else could do it.
  if (Failed(picture.decodeResult) || !made->AdoptTexels(std::move(picture.texels))) {
    made->Release();
    return Failed(picture.decodeResult) ? picture.decodeResult : DeviceResult::InvalidData;
  }
  // info is written only on success; after a failure the caller's copy is unchanged.
  if (info) *info = picture.info;
  *texture = made;
  return DeviceResult::Ok;
}
