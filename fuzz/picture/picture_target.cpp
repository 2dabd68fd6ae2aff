// A picture from bytes: the picture decoder itself (libpng for every PNG colour type, bit depth
// and transparency, 16-bit with tRNS included; libjpeg-turbo for every JPEG), then the texture a
// slot makes of it, against what the decoder gave and what the facts-only read reports.
#include <algorithm>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "graphics/picture_decoder.h"
#include "graphics/sprite.h"
#include "graphics/texture_loader.h"

namespace {

// Pictures up to this many pixels are decoded a second time into rows with a gap between them.
constexpr uint64_t kStridedPixels = uint64_t{1} << 20;
constexpr uint32_t kGapWord = 0x5A5A5A5Au;

bool Premultiplied(uint32_t texel) {
  const uint32_t alpha = texel >> 24;
  return (texel >> 16 & 0xFF) <= alpha && (texel >> 8 & 0xFF) <= alpha && (texel & 0xFF) <= alpha;
}

bool SameHeader(const PictureHeader& a, const PictureHeader& b) {
  return a.fileType == b.fileType && a.width == b.width && a.height == b.height &&
         a.alpha == b.alpha;
}

// What the decoder promises: a header read is a PNG or a JPEG by its first bytes, of some
// size; the bound is checked without overflow for any size; the pixels it gives are the ones
// it writes into rows of any stride, and opaque when the file holds no transparency.
void ExpectDecoder(const uint8_t* data, size_t size, PictureHeader* header, DecodedPixels* pixels) {
  const bool read = ReadPictureHeader(data, size, header);
  *pixels = DecodePicturePixels(data, size);
  if (!read) {
    FUZZ_EXPECT(!pixels->ok(), "bytes without a header do not decode");
    return;
  }
  const bool png = size >= 8 && data[0] == 0x89 && data[1] == 'P';
  FUZZ_EXPECT(header->fileType == (png ? PictureFileFormat::Png : PictureFileFormat::Jpeg),
              "the format comes from the bytes");
  FUZZ_EXPECT(header->width > 0 && header->height > 0, "a picture has pixels");
  FUZZ_EXPECT(header->fileType == PictureFileFormat::Png || !header->alpha, "a JPEG is opaque");
  const uint64_t count = uint64_t{header->width} * header->height;
  const bool fits = count <= kMaxPictureBytes / 4;
  FUZZ_EXPECT(PictureFits(*header) == fits, "the bound holds for every size");
  if (!fits) {
    FUZZ_EXPECT(!pixels->ok(), "a picture past the bound is never decoded");
    return;
  }
  if (pixels->ok()) {
    FUZZ_EXPECT(SameHeader(pixels->header, *header), "the decoded picture is the header's");
    if (!header->alpha) {
      for (uint64_t i = 0; i < count; ++i)
        FUZZ_EXPECT(pixels->pixels[i] >> 24 == 0xFF, "without transparency, opaque");
    }
  }
  if (count > kStridedPixels) return;
  const size_t stride = size_t{header->width} + 1;
  std::vector<uint32_t> rows(stride * header->height, kGapWord);
  const bool strided = DecodePictureInto(data, size, *header, rows.data(), stride);
  FUZZ_EXPECT(strided == pixels->ok(), "decoding into rows takes the same pictures");
  if (!strided) return;
  for (uint32_t y = 0; y < header->height; ++y) {
    const uint32_t* row = rows.data() + size_t{y} * stride;
    const uint32_t* own = pixels->pixels.get() + size_t{y} * header->width;
    FUZZ_EXPECT(std::equal(own, own + header->width, row), "the same pixels in any rows");
    FUZZ_EXPECT(row[header->width] == kGapWord, "nothing written between the rows");
  }
}

}  // namespace

int FuzzPicture(const uint8_t* data, size_t size) {
  PictureHeader header;
  DecodedPixels pixels;
  ExpectDecoder(data, size, &header, &pixels);
  const bool decodes = pixels.ok();

  ImageInfo facts{};
  FUZZ_EXPECT(
      ReadPictureInfo(data, size, &facts) == (decodes && HeaderFault(header) == PictureFault::None),
      "the facts-only read takes what the decoder takes, within a texture's side");
  const DecodedPicture slot = Sprite::DecodePictureBytes(data, size);
  FUZZ_EXPECT((slot.fault == PictureFault::None) == (slot.decodeResult == DeviceResult::Ok),
              "a refusal says why, and only a refusal");
  FUZZ_EXPECT(slot.decodeResult == DeviceResult::OutOfMemory ||
                  ReadPictureFacts(data, size, nullptr) == slot.fault,
              "the facts-only read refuses by the same rule as the slot");
  if (slot.headerResult != DeviceResult::Ok) {
    FUZZ_EXPECT(!decodes, "a picture whose header does not read does not decode");
    return 0;
  }
  const ImageInfo& info = slot.info;
  FUZZ_EXPECT(info.Width == header.width && info.Height == header.height &&
                  info.ImageFileFormat == header.fileType &&
                  info.Format == (header.alpha ? TextureFormat::A8R8G8B8 : TextureFormat::X8R8G8B8),
              "the slot's picture is the decoder's");
  FUZZ_EXPECT(
      slot.width == NextPowerOfTwo(info.Width) && slot.height == NextPowerOfTwo(info.Height),
      "the texture is the picture's size rounded up to powers of two");
  if (slot.width > kMaxTextureSize || slot.height > kMaxTextureSize ||
      slot.decodeResult == DeviceResult::OutOfMemory)
    return 0;
  FUZZ_EXPECT(decodes == (slot.decodeResult == DeviceResult::Ok),
              "the decoder and the slot's decoding agree on what decodes");
  if (!decodes) return 0;
  FUZZ_EXPECT(facts.Width == info.Width && facts.Height == info.Height &&
                  facts.Format == info.Format && facts.ImageFileFormat == info.ImageFileFormat,
              "the facts-only read tells what the slot's decoding tells");

  FUZZ_EXPECT(slot.texels.Count() == size_t(slot.width) * slot.height, "one texel per place");
  const uint32_t* texels = slot.texels.Bits();
  for (uint32_t y = 0; y < slot.height; ++y) {
    for (uint32_t x = 0; x < slot.width; ++x) {
      const uint32_t texel = texels[size_t(y) * slot.width + x];
      FUZZ_EXPECT(Premultiplied(texel), "texels are premultiplied");
      if (x >= info.Width || y >= info.Height) {
        FUZZ_EXPECT(texel == 0, "outside the picture the texture is transparent black");
        continue;
      }
      const uint32_t pixel = pixels.pixels[size_t(y) * info.Width + x];
      const uint32_t alpha = pixel >> 24;
      FUZZ_EXPECT(texel >> 24 == alpha, "the picture's own transparency");
      FUZZ_EXPECT(alpha != 0xFF || texel == pixel, "an opaque pixel as it is");
      FUZZ_EXPECT(alpha != 0 || texel == 0, "a transparent pixel transparent black");
    }
  }

  // Stretched, opaque and colour-keyed: every texel is opaque or the key's transparent black.
  const uint32_t key = 0xFF000000u | (size ? data[size - 1] : 0u);
  const DecodedPicture keyed =
      DecodePicture(data, size, 16, 16, TextureFormat::X8R8G8B8, kFilterPoint, key);
  FUZZ_EXPECT(keyed.decodeResult == DeviceResult::Ok, "a picture that decodes decodes stretched");
  for (size_t i = 0; i < keyed.texels.Count(); ++i) {
    const uint32_t texel = keyed.texels.Bits()[i];
    FUZZ_EXPECT(texel == 0 || texel >> 24 == 0xFF, "opaque, or the key made transparent");
    FUZZ_EXPECT(texel != key, "no texel keeps the key's colour");
  }
  return 0;
}
