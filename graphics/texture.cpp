/*
 * Owns the texel memory of textures and moves it between owners without copying. A TexelBlock
 * comes from its own mapping or from calloc, and mappedBytes_ tells which, so the moves must carry
 * it along with the pointer for the destructor to free the memory the matching way. A Texture
 * allocates its block when constructed, and AdoptTexels can replace it with one filled elsewhere.
 */
#include "graphics/texture.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#include "platform/address_space.h"

TexelBlock::TexelBlock(std::size_t count) : count_(count) {
  // A block of 0 texels still gets room for one, so Bits() is not null, while Count() stays 0.
  count = std::max<std::size_t>(count, 1);
  if (count > std::numeric_limits<std::size_t>::max() / 4) throw std::bad_alloc();
  // Picture textures are mostly 2 MB or more, and zero-filling them cost one page fault per
  // 4 KB. Fresh mapped memory is already transparent black, and in huge pages takes one fault
  // per 2 MB.
  texels_ = static_cast<uint32_t*>(address_space::MapHugePages(count * 4, &mappedBytes_));
  if (!texels_) {
    mappedBytes_ = 0;
    texels_ = static_cast<uint32_t*>(std::calloc(count, 4));
  }
  if (!texels_) throw std::bad_alloc();
}

TexelBlock::~TexelBlock() {
  if (mappedBytes_ != 0)
    address_space::Release(texels_, mappedBytes_);
  else
    std::free(texels_);
}

TexelBlock::TexelBlock(TexelBlock&& other) noexcept
    : texels_(std::exchange(other.texels_, nullptr)),
      count_(std::exchange(other.count_, 0)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

TexelBlock& TexelBlock::operator=(TexelBlock&& other) noexcept {
  // Takes the present memory and frees it on return, by whichever way it was allocated.
  TexelBlock old(std::move(*this));
  texels_ = std::exchange(other.texels_, nullptr);
  count_ = std::exchange(other.count_, 0);
  mappedBytes_ = std::exchange(other.mappedBytes_, 0);
  return *this;
}

Texture::Texture(uint32_t width, uint32_t height, TextureFormat format, TexturePool pool,
                 uint32_t usage)
    : width_(width),
      height_(height),
      format_(format),
      pool_(pool),
      usage_(usage),
      texels_(std::size_t(width) * height) {}

Texture::~Texture() = default;

bool Texture::AdoptTexels(TexelBlock&& block) {
  // Only the product is compared: texels laid out as 64 x 128 would pass for a 128 x 64 texture,
  // so the block's rows must already have this texture's width.
  if (!block.Bits() || block.Count() != std::size_t(width_) * height_) return false;
  texels_ = std::move(block);
  return true;
}
