// One picture file loaded as a managed texture of the shared device, with the rectangle of
// the texture that holds the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/picture_budget.h"
#include "graphics/texture.h"
#include "graphics/texture_loader.h"
#include "platform/window.h"

class Sprite {
 public:
  Sprite() = default;
  ~Sprite() { Release(); }
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // Loads the file with the given loader parameters; 1 on success, 0 on failure (the sprite
  // is then empty). Releases any earlier texture first.
  int Load(const std::string& fileName, uint32_t width, uint32_t height, uint32_t mipLevels,
           uint32_t usage, TextureFormat format, TexturePool pool, uint32_t filter,
           uint32_t mipFilter, uint32_t colorKey, void* palette);
  // The same from the bytes of a picture file already in memory (a slot's bytes: the file is
  // read once). Null bytes fail and leave the sprite empty.
  int LoadFromMemory(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                     uint32_t mipLevels, uint32_t usage, TextureFormat format, TexturePool pool,
                     uint32_t filter, uint32_t mipFilter, uint32_t colorKey, void* palette);
  // The load every caller of the editor makes: default size, one level, the file's format,
  // managed pool, no filtering, no colour key, no palette.
  int LoadPicture(const std::string& fileName);
  int LoadPicture(const uint8_t* bytes, size_t size);
  // LoadPicture's two halves: decoding the bytes, on any thread (against budget, when given),
  // and making the texture of the result on the shared device, which then keeps the texels'
  // share of the budget.
  static DecodedPicture DecodePictureBytes(const uint8_t* bytes, size_t size,
                                           PictureBudget* budget = nullptr);
  int LoadDecoded(DecodedPicture&& picture);
  // Gives back the texture and its share of a budget. Harmless when empty, twice, and after
  // the device is gone.
  void Release();

  Texture* texture = nullptr;
  ImageInfo imageInfo{};
  Rect sourceRect{};
  PictureReservation reservation;
};
