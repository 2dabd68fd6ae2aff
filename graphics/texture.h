// Textures of the rendering layer and what the file loader reports about a picture.
// Textures do not depend on the device that made them: a managed texture outlives a reset
// and even the device itself, so picture slots may release theirs at process exit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/ref_counted.h"

enum class TextureFormat : uint32_t {
  Unknown = 0,  // to a loader: take the format from the file
  A8R8G8B8,
  X8R8G8B8,
  D24S8,  // depth and stencil
};

enum class TexturePool : uint32_t { Default = 0, Managed, SystemMemory };

enum class ResourceKind : uint32_t { Surface = 1, Texture = 3 };

enum class PictureFileFormat : uint32_t { Bmp = 0, Jpeg = 1, Png = 3, Other = 100 };

// Loader parameters.
constexpr uint32_t kDefaultSize = 0xFFFFFFFFu;  // width, height: the picture's, rounded
                                                // up to powers of two
constexpr uint32_t kFilterNone = 1;             // copy 1:1, cut or pad, never scale
constexpr uint32_t kFilterPoint = 2;
constexpr uint32_t kFilterLinear = 3;
constexpr uint32_t kFilterDefault = 0xFFFFFFFFu;  // linear
constexpr TextureFormat kFormatUnknown = TextureFormat::Unknown;
constexpr TexturePool kPoolManaged = TexturePool::Managed;

// The largest texture side a device makes.
constexpr uint32_t kMaxTextureSize = 8192;

struct ImageInfo {
  uint32_t Width;
  uint32_t Height;
  uint32_t Depth;
  uint32_t MipLevels;
  TextureFormat Format;  // the picture's own format
  ResourceKind ResourceType;
  PictureFileFormat ImageFileFormat;
};

// Zero-filled memory for count texels, allocated as textures hold theirs, so that texels decoded
// ahead of a texture (on any thread) become its texels without a copy.
class TexelBlock {
 public:
  TexelBlock() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit TexelBlock(std::size_t count);
  ~TexelBlock();
  TexelBlock(TexelBlock&& other) noexcept;
  TexelBlock& operator=(TexelBlock&& other) noexcept;
  TexelBlock(const TexelBlock&) = delete;
  TexelBlock& operator=(const TexelBlock&) = delete;

  uint32_t* Bits() const { return texels_; }
  std::size_t Count() const { return count_; }

 private:
  uint32_t* texels_ = nullptr;
  std::size_t count_ = 0;
  std::size_t mappedBytes_ = 0;  // 0: texels_ came from calloc; else the length of its own mapping
};

// One level of premultiplied 32-bit ARGB texels (0xAARRGGBB, colour already scaled by alpha),
// rows packed, created with every texel transparent black.
class Texture : public RefCounted {
 public:
  Texture(uint32_t width, uint32_t height, TextureFormat format, TexturePool pool, uint32_t usage);

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  TexturePool Pool() const { return pool_; }
  uint32_t Usage() const { return usage_; }
  uint32_t* Bits() { return texels_.Bits(); }
  const uint32_t* Bits() const { return texels_.Bits(); }
  uint32_t Texel(uint32_t x, uint32_t y) const { return Bits()[std::size_t(y) * width_ + x]; }
  // Takes block as its texels; false (nothing changes) unless it holds Width() x Height().
  bool AdoptTexels(TexelBlock&& block);

 private:
  ~Texture() override;

  uint32_t width_, height_;
  TextureFormat format_;
  TexturePool pool_;
  uint32_t usage_;
  TexelBlock texels_;
};
