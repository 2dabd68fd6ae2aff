#include "graphics/sprite.h"

#include "graphics/direct_graphics.h"
#include "graphics/texture_loader.h"

int Sprite::Load(const std::string& fileName, uint32_t width, uint32_t height, uint32_t mipLevels,
                 uint32_t usage, TextureFormat format, TexturePool pool, uint32_t filter,
                 uint32_t mipFilter, uint32_t colorKey, void* palette) {
  Release();
  ImageInfo info{};
  Texture* loaded = nullptr;
  if (Failed(CreateTextureFromFile(DirectGraphics::Instance().device, fileName, width, height,
                                   mipLevels, usage, format, pool, filter, mipFilter, colorKey,
                                   &info, palette, &loaded))) {
    // Empty means all of it: no rectangle of an earlier picture is left behind.
    imageInfo = ImageInfo{};
    sourceRect = Rect{};
    return 0;
  }
  texture = loaded;
  imageInfo = info;
  sourceRect = Rect{0, 0, int(imageInfo.Width), int(imageInfo.Height)};
  return 1;
}

int Sprite::LoadPicture(const std::string& fileName) {
  return Load(fileName, kDefaultSize, kDefaultSize, 1, 0, kFormatUnknown, kPoolManaged, kFilterNone,
              kFilterNone, 0, nullptr);
}

void Sprite::Release() { ReleaseAndClear(texture); }
