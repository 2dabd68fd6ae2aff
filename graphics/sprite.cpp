/*
 * Fills a sprite from a picture file, from bytes in memory or from a picture decoded beforehand,
 * using the shared DirectGraphics device. Each load first releases what the sprite held, then has
 * the texture loader make a texture, and passes the outcome to Keep, which turns it into 1 or 0.
 * The decoded path splits the work: decoding touches neither sprite nor device, and LoadDecoded
 * then makes the texture and takes over the budget share.
 */
#include "graphics/sprite.h"

#include "graphics/direct_graphics.h"
#include "graphics/texture_loader.h"

namespace {

// Keeps what a successful load reported; empty means all of it, so no rectangle of an
// earlier picture is left behind after a failure.
int Keep(Sprite& sprite, int result, Texture* loaded, const ImageInfo& info) {
  if (Failed(result)) {
    // The texture field is not touched here: the loads call Release before this, so it is already
    // null.
    sprite.imageInfo = ImageInfo{};
    sprite.sourceRect = Rect{};
    return 0;
  }
  sprite.texture = loaded;
  sprite.imageInfo = info;
  // Measured from the picture, not the texture: a 100 x 60 picture in a texture rounded up to 128
  // x 64 gets {0, 0, 100, 60}, which leaves out the padding.
  sprite.sourceRect = Rect{0, 0, int(info.Width), int(info.Height)};
  return 1;
}

}  // namespace

int Sprite::Load(const std::string& fileName, uint32_t width, uint32_t height, uint32_t mipLevels,
                 uint32_t usage, TextureFormat format, TexturePool pool, uint32_t filter,
                 uint32_t mipFilter, uint32_t colorKey, void* palette) {
  // Comes before the load, so a failed load loses the earlier picture too.
  Release();
  ImageInfo info{};
  Texture* loaded = nullptr;
  const int result = CreateTextureFromFile(DirectGraphics::Instance().device, fileName, width,
                                           height, mipLevels, usage, format, pool, filter,
                                           mipFilter, colorKey, &info, palette, &loaded);
  return Keep(*this, result, loaded, info);
}

int Sprite::LoadFromMemory(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                           uint32_t mipLevels, uint32_t usage, TextureFormat format,
                           TexturePool pool, uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                           void* palette) {
  Release();
  ImageInfo info{};
  Texture* loaded = nullptr;
  const int result = CreateTextureFromFileInMemory(
      DirectGraphics::Instance().device, bytes, size, width, height, mipLevels, usage, format, pool,
      filter, mipFilter, colorKey, &info, palette, &loaded);
  return Keep(*this, result, loaded, info);
}

int Sprite::LoadPicture(const std::string& fileName) {
  return Load(fileName, kDefaultSize, kDefaultSize, 1, 0, kFormatUnknown, kPoolManaged, kFilterNone,
              kFilterNone, 0, nullptr);
}

int Sprite::LoadPicture(const uint8_t* bytes, size_t size) {
  return LoadFromMemory(bytes, size, kDefaultSize, kDefaultSize, 1, 0, kFormatUnknown, kPoolManaged,
                        kFilterNone, kFilterNone, 0, nullptr);
}

DecodedPicture Sprite::DecodePictureBytes(const uint8_t* bytes, size_t size,
                                          PictureBudget* budget) {
  return DecodePicture(bytes, size, kDefaultSize, kDefaultSize, kFormatUnknown, kFilterNone, 0,
                       budget);
}

int Sprite::LoadDecoded(DecodedPicture&& picture) {
  Release();
  ImageInfo info{};
  Texture* loaded = nullptr;
  const int result = CreateTextureFromDecoded(DirectGraphics::Instance().device, std::move(picture),
                                              0, kPoolManaged, &info, &loaded);
  // The share goes with the texture; a refused one goes back at once.
  if (Keep(*this, result, loaded, info) == 0) {
    picture.reservation.Release();
    return 0;
  }
  // Read after picture was passed on as an rvalue, so the loader call must leave the reservation
  // in place.
  reservation = std::move(picture.reservation);
  return 1;
}

void Sprite::Release() {
  // The texture reference goes before the share, and imageInfo and sourceRect keep their old
  // values until the next load.
  ReleaseAndClear(texture);
  reservation.Release();
}
