#include "graphics/texture_loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <new>

#include "files/file_handle.h"
#include "graphics/png_trns16.h"

namespace {

PictureFileFormat FileFormatOf(const QByteArray& name) {
  if (name == "jpeg" || name == "jpg") return PictureFileFormat::Jpeg;
  if (name == "png") return PictureFileFormat::Png;
  if (name == "bmp") return PictureFileFormat::Bmp;
  return PictureFileFormat::Other;
}

// The texel format a file's pictures take: with alpha when the decoded form can carry any.
// A palette (PNG colour type 3) can hold alpha in its tRNS entries, though the header's
// format says nothing about it.
TextureFormat FileTextureFormat(QImage::Format decoded) {
  const QPixelFormat pixels = QImage::toPixelFormat(decoded);
  const bool palette = pixels.colorModel() == QPixelFormat::Indexed ||
                       decoded == QImage::Format_Mono || decoded == QImage::Format_MonoLSB;
  return palette || pixels.alphaUsage() == QPixelFormat::UsesAlpha ? TextureFormat::A8R8G8B8
                                                                   : TextureFormat::X8R8G8B8;
}

// The picture in the texture's texel form: premultiplied ARGB, with the colour key and an
// opaque format applied on the stored colours first.
QImage ToTexels(QImage picture, TextureFormat format, uint32_t colorKey) {
  const bool dropAlpha = format == TextureFormat::X8R8G8B8 && picture.hasAlphaChannel();
  if (colorKey != 0 || dropAlpha) {
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        if (dropAlpha) row[x] |= 0xFF000000u;
        if (colorKey != 0 && row[x] == colorKey) row[x] = 0;
      }
    }
  }
  // Opaque 32-bit pictures are already premultiplied.
  if (picture.format() == QImage::Format_RGB32 ||
      picture.format() == QImage::Format_ARGB32_Premultiplied)
    return picture;
  return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

using Lanes = uint32_t __attribute__((vector_size(16)));

// Straight ARGB to premultiplied, in rows of stride texels.
void PremultiplyInPlace(uint32_t* bits, uint32_t stride, uint32_t width, uint32_t height) {
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t* row = bits + size_t(y) * stride;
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
    for (; x < width; ++x) all &= row[x];
    if (all >> 24 == 0xFF) continue;
    for (x = 0; x < width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha != 0xFF) row[x] = alpha == 0 ? 0 : qPremultiply(row[x]);
    }
  }
}

// A reader over bytes already in memory (the format comes from the bytes, never from a name)
// and what the picture's header says. The one PNG kind Qt decodes wrongly goes to libpng.
struct PictureReader {
  PictureReader(const uint8_t* bytes, size_t size)
      : data(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size))),
        buffer(&data) {
    headerSize = PngTrns16Size(bytes, size);
    if (headerSize.isValid()) {
      trns16 = true;
      fileType = PictureFileFormat::Png;
      headerFormat = QImage::Format_ARGB32;
      return;
    }
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setAutoTransform(false);  // the stored pixels, as they are in the file
    fileType = FileFormatOf(reader.format());
    headerSize = reader.size();
    headerFormat = reader.imageFormat();
  }
  bool ok() const { return headerSize.isValid() && headerFormat != QImage::Format_Invalid; }
  // The texture format the picture's own pixels ask for.
  TextureFormat FileFormat() const { return FileTextureFormat(headerFormat); }
  // Decodes the picture, into *picture's own pixels where the decoder can reuse them.
  bool Read(QImage* picture) {
    if (!trns16) return reader.read(picture);
    *picture =
        DecodePngTrns16(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    return !picture->isNull();
  }

  QByteArray data;  // not a copy: views the caller's bytes
  QBuffer buffer;
  QImageReader reader;
  PictureFileFormat fileType = PictureFileFormat::Other;
  QSize headerSize;
  QImage::Format headerFormat = QImage::Format_Invalid;
  bool trns16 = false;  // a 16-bit truecolour PNG with tRNS, decoded by DecodePngTrns16
};

}  // namespace

bool ReadPictureInfo(const uint8_t* bytes, size_t size, ImageInfo* info) {
  if (!bytes) return false;
  PictureReader picture(bytes, size);
  if (!picture.ok()) return false;
  QImage decoded;
  if (!picture.Read(&decoded) || decoded.size() != picture.headerSize) return false;
  if (info) {
    *info = ImageInfo{uint32_t(decoded.width()),
                      uint32_t(decoded.height()),
                      1,
                      1,
                      picture.FileFormat(),
                      ResourceKind::Texture,
                      picture.fileType};
  }
  return true;
}

uint32_t NextPowerOfTwo(uint32_t n) {
  uint32_t p = 1;
  while (p < n && p < 0x80000000u) p <<= 1;
  return p;
}

int CreateTextureFromFile(RenderDevice* device, const std::string& fileName, uint32_t width,
                          uint32_t height, uint32_t mipLevels, uint32_t usage, TextureFormat format,
                          TexturePool pool, uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                          ImageInfo* info, void* palette, Texture** texture) {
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
                             TextureFormat format, uint32_t filter, uint32_t colorKey) {
  DecodedPicture decoded;
  if (!bytes) return decoded;
  PictureReader source(bytes, size);
  if (!source.ok()) return decoded;
  const QSize headerSize = source.headerSize;
  const QImage::Format headerFormat = source.headerFormat;

  const uint32_t pictureWidth = uint32_t(headerSize.width());
  const uint32_t pictureHeight = uint32_t(headerSize.height());
  const TextureFormat fileFormat = source.FileFormat();
  if (width == 0 || width == kDefaultSize) width = NextPowerOfTwo(pictureWidth);
  if (height == 0 || height == kDefaultSize) height = NextPowerOfTwo(pictureHeight);
  if (format == TextureFormat::Unknown) format = fileFormat;
  decoded.headerResult = DeviceResult::Ok;
  decoded.width = width;
  decoded.height = height;
  decoded.format = format;
  decoded.info = ImageInfo{pictureWidth,          pictureHeight,  1, 1, fileFormat,
                           ResourceKind::Texture, source.fileType};
  // No device makes a texture this large, so its texels would never be used.
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize)
    return decoded;
  try {
    decoded.texels = TexelBlock(size_t(width) * height);
  } catch (const std::bad_alloc&) {
    decoded.decodeResult = DeviceResult::OutOfMemory;
    return decoded;
  }
  uint32_t* bits = decoded.texels.Bits();

  const bool stretch = filter != kFilterNone && (width != pictureWidth || height != pictureHeight);
  const bool direct =
      !stretch && colorKey == 0 && format == fileFormat && pictureWidth <= width &&
      pictureHeight <= height &&
      (headerFormat == QImage::Format_RGB32 || headerFormat == QImage::Format_ARGB32);
  // Where it can, the decoder writes straight into the texels' top left (decoders reuse an
  // image of the right size and format), which saves a copy of the whole picture.
  QImage picture;
  if (direct) {
    picture = QImage(reinterpret_cast<uchar*>(bits), int(pictureWidth), int(pictureHeight),
                     qsizetype(width) * 4, headerFormat);
  }
  if (!source.Read(&picture) || picture.isNull() || uint32_t(picture.width()) != pictureWidth ||
      uint32_t(picture.height()) != pictureHeight) {
    decoded.texels = TexelBlock();
    return decoded;
  }

  if (direct && picture.constBits() == reinterpret_cast<const uchar*>(bits)) {
    if (picture.format() == QImage::Format_ARGB32)
      PremultiplyInPlace(bits, width, pictureWidth, pictureHeight);
  } else {
    if (stretch) {
      picture = picture.scaled(
          int(width), int(height), Qt::IgnoreAspectRatio,
          filter == kFilterPoint ? Qt::FastTransformation : Qt::SmoothTransformation);
    }
    const QImage texels = ToTexels(std::move(picture), format, colorKey);
    if (texels.isNull()) {
      decoded.texels = TexelBlock();
      decoded.decodeResult = DeviceResult::OutOfMemory;
      return decoded;
    }
    const uint32_t rows = std::min(uint32_t(texels.height()), height);
    const size_t rowBytes = size_t(std::min(uint32_t(texels.width()), width)) * 4;
    for (uint32_t y = 0; y < rows; ++y)
      std::memcpy(bits + size_t(y) * width, texels.constScanLine(int(y)), rowBytes);
  }
  decoded.decodeResult = DeviceResult::Ok;
  return decoded;
}

int CreateTextureFromDecoded(RenderDevice* device, DecodedPicture&& picture, uint32_t usage,
                             TexturePool pool, ImageInfo* info, Texture** texture) {
  if (!texture) return DeviceResult::InvalidCall;
  *texture = nullptr;
  if (!device) return DeviceResult::InvalidCall;
  if (Failed(picture.headerResult)) return picture.headerResult;
  Texture* made = nullptr;
  const int created =
      device->CreateTexture(picture.width, picture.height, 1, usage, picture.format, pool, &made);
  if (Failed(created)) return created;
  if (Failed(picture.decodeResult) || !made->AdoptTexels(std::move(picture.texels))) {
    made->Release();
    return Failed(picture.decodeResult) ? picture.decodeResult : DeviceResult::InvalidData;
  }
  if (info) *info = picture.info;
  *texture = made;
  return DeviceResult::Ok;
}
