// A picture from bytes, as a slot decodes it (every format and path of the decoder, the one
// for 16-bit PNGs with transparency included), against what the facts-only read reports.
// The decoder is reached through its public entry points only.
#include "fuzz/fuzz_target.h"
#include "graphics/sprite.h"
#include "graphics/texture_loader.h"

namespace {

bool Premultiplied(uint32_t texel) {
  const uint32_t alpha = texel >> 24;
  return (texel >> 16 & 0xFF) <= alpha && (texel >> 8 & 0xFF) <= alpha && (texel & 0xFF) <= alpha;
}

}  // namespace

int FuzzPicture(const uint8_t* data, size_t size) {
  ImageInfo facts{};
  const bool decodes = ReadPictureInfo(data, size, &facts);
  const DecodedPicture slot = Sprite::DecodePictureBytes(data, size);
  if (slot.headerResult != DeviceResult::Ok) {
    FUZZ_EXPECT(!decodes, "a picture whose header does not read does not decode");
    return 0;
  }
  const ImageInfo& info = slot.info;
  FUZZ_EXPECT(
      slot.width == NextPowerOfTwo(info.Width) && slot.height == NextPowerOfTwo(info.Height),
      "the texture is the picture's size rounded up to powers of two");
  if (slot.width > kMaxTextureSize || slot.height > kMaxTextureSize ||
      slot.decodeResult == DeviceResult::OutOfMemory)
    return 0;
  FUZZ_EXPECT(decodes == (slot.decodeResult == DeviceResult::Ok),
              "the facts-only read and the slot's decoding agree on what decodes");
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
      } else if (info.Format == TextureFormat::X8R8G8B8) {
        FUZZ_EXPECT(texel >> 24 == 0xFF, "a picture without alpha is opaque");
      }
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
