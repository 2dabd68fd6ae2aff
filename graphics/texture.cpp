#include "graphics/texture.h"

Texture::Texture(uint32_t width, uint32_t height, TextureFormat format, TexturePool pool,
                 uint32_t usage)
    : width_(width),
      height_(height),
      format_(format),
      pool_(pool),
      usage_(usage),
      texels_(std::size_t(width) * height, 0u) {}
