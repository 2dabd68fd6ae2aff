#include "graphics/software_sprite_batch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/software_device.h"

namespace {

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// value * factor / 255, rounded.
uint32_t Scale255(uint32_t value, uint32_t factor) {
  const uint32_t t = value * factor + 128;
  return (t + (t >> 8)) >> 8;
}

// A premultiplied texel's colour channels multiplied by the tint's red, green and blue.
uint32_t Tinted(uint32_t p, uint32_t color) {
  return (p & 0xFF000000u) | (Channel(p, 16) * Channel(color, 16) / 255) << 16 |
         (Channel(p, 8) * Channel(color, 8) / 255) << 8 | Channel(p, 0) * Channel(color, 0) / 255;
}

// A premultiplied texel as the opaque colour it stands for: drawn without blending, the
// texels replace the target, which keeps no alpha (a clear texel leaves black).
uint32_t Opaque(uint32_t p) {
  const uint32_t alpha = p >> 24;
  if (alpha == 0) return 0xFF000000u;
  if (alpha == 255) return p;
  auto un = [&](int shift) {
    return std::min(255u, (Channel(p, shift) * 255 + alpha / 2) / alpha);
  };
  return 0xFF000000u | un(16) << 16 | un(8) << 8 | un(0);
}

// The texels a draw reads: a block of width x height pixels, stride pixels a row.
struct Texels {
  const uint32_t* pixels;
  int width, height;
  size_t stride;

  uint32_t At(int x, int y) const { return pixels[size_t(y) * stride + size_t(x)]; }

  // Bilinear between texel centres, channel by channel, clamped to the block's edges.
  uint32_t Linear(double u, double v) const {
    const double fu = std::clamp(u - 0.5, 0.0, double(width - 1));
    const double fv = std::clamp(v - 0.5, 0.0, double(height - 1));
    const int x0 = int(fu), y0 = int(fv);
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const uint32_t wx = uint32_t((fu - x0) * 256), wy = uint32_t((fv - y0) * 256);
    const uint32_t p00 = At(x0, y0), p10 = At(x1, y0), p01 = At(x0, y1), p11 = At(x1, y1);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t top = Channel(p00, shift) * (256 - wx) + Channel(p10, shift) * wx;
      const uint32_t bottom = Channel(p01, shift) * (256 - wx) + Channel(p11, shift) * wx;
      out |= ((top * (256 - wy) + bottom * wy + 32768) >> 16) << shift;
    }
    return out;
  }
};

// A premultiplied texel over an opaque target pixel, its alpha scaled by opacity (0-255).
uint32_t Over(uint32_t source, uint32_t target, uint32_t opacity) {
  if (opacity != 255) {
    source = Scale255(Channel(source, 24), opacity) << 24 |
             Scale255(Channel(source, 16), opacity) << 16 |
             Scale255(Channel(source, 8), opacity) << 8 | Scale255(Channel(source, 0), opacity);
  }
  const uint32_t alpha = source >> 24;
  if (alpha == 255) return source;
  if (alpha == 0 && (source & 0xFFFFFFu) == 0) return target;
  const uint32_t keep = 255 - alpha;
  if (Channel(source, 16) <= alpha && Channel(source, 8) <= alpha && Channel(source, 0) <= alpha) {
    // Properly premultiplied: no channel can pass 255, so red and blue, then green, are
    // scaled two at a time.
    uint32_t rb = (target & 0xFF00FFu) * keep + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t g = (target & 0xFF00u) * keep + 0x8000u;
    g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    return 0xFF000000u | ((source & 0xFFFFFFu) + rb + g);
  }
  auto mix = [&](int shift) {
    return std::min(255u, Channel(source, shift) + Scale255(Channel(target, shift), keep));
  };
  return 0xFF000000u | mix(16) << 16 | mix(8) << 8 | mix(0);
}

}  // namespace

SoftwareSpriteBatch::SoftwareSpriteBatch(SoftwareDevice* device) : device_(device) {
  device_->AddRef();
  ++device_->liveSprites_;
}

SoftwareSpriteBatch::~SoftwareSpriteBatch() {
  --device_->liveSprites_;
  device_->Release();
}

int SoftwareSpriteBatch::Begin(uint32_t flags) {
  if (begun_) return DeviceResult::InvalidCall;
  const int allowed = device_->SpriteBeginResult();
  if (Failed(allowed)) return allowed;
  begun_ = true;
  blend_ = (flags & SpriteFlags::AlphaBlend) != 0;
  auto& sampler0 = device_->samplerStates_[0];
  sampler0[size_t(SamplerState::MinFilter)] = TextureFilter::Linear;
  sampler0[size_t(SamplerState::MagFilter)] = TextureFilter::Linear;
  return DeviceResult::Ok;
}

int SoftwareSpriteBatch::SetTransform(const Matrix& m) {
  transform_ = Affine{m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]};
  return DeviceResult::Ok;
}

int SoftwareSpriteBatch::Draw(Texture* texture, const Rect* source, const Vec3* center,
                              const Vec3* position, uint32_t color) {
  if (!begun_ || !texture) return DeviceResult::InvalidCall;
  const int width = int(texture->Width()), height = int(texture->Height());
  const Rect want = source ? *source : Rect{0, 0, width, height};
  // Only texels of the texture are read, whatever rectangle is asked for; the part that is
  // kept stays where it would have been drawn.
  const Rect src{std::max(want.left, 0), std::max(want.top, 0), std::min(want.right, width),
                 std::min(want.bottom, height)};
  if (src.Width() <= 0 || src.Height() <= 0) return DeviceResult::Ok;
  const double x =
      double(position ? position->x : 0.0f) - (center ? center->x : 0.0f) + (src.left - want.left);
  const double y =
      double(position ? position->y : 0.0f) - (center ? center->y : 0.0f) + (src.top - want.top);

  Texels texels{texture->Bits() + size_t(src.top) * size_t(width) + size_t(src.left), src.Width(),
                src.Height(), size_t(width)};
  // A tint or a replacing draw changes the texels before they are sampled: on a copy.
  const bool tinted = (color & 0x00FFFFFFu) != 0x00FFFFFFu;
  std::vector<uint32_t> changed;
  if (tinted || !blend_) {
    changed.resize(size_t(texels.width) * size_t(texels.height));
    for (int row = 0; row < texels.height; ++row)
      for (int column = 0; column < texels.width; ++column) {
        uint32_t p = texels.At(column, row);
        if (tinted) p = Tinted(p, color);
        if (!blend_) p = Opaque(p);
        changed[size_t(row) * size_t(texels.width) + size_t(column)] = p;
      }
    texels = Texels{changed.data(), texels.width, texels.height, size_t(texels.width)};
  }
  // The colour's alpha scales the texels' alpha, which only counts when blending.
  const uint32_t opacity = blend_ ? color >> 24 : 255;

  const Affine& t = transform_;
  PixelBuffer& target = device_->backBuffer_;
  // A move by whole pixels, the views' only transform: each texel lands on one pixel, and
  // either filter gives the texel itself there.
  const double moveX = x + t.dx, moveY = y + t.dy;
  if (t.a == 1 && t.d == 1 && t.b == 0 && t.c == 0 && moveX == std::floor(moveX) &&
      moveY == std::floor(moveY) && std::abs(moveX) < 1e9 && std::abs(moveY) < 1e9) {
    const int ox = int(moveX), oy = int(moveY);
    const int firstX = std::max(0, ox), lastX = std::min(target.Width(), ox + texels.width);
    const int firstY = std::max(0, oy), lastY = std::min(target.Height(), oy + texels.height);
    for (int py = firstY; py < lastY; ++py) {
      uint32_t* row = target.Row(py);
      const uint32_t* from = texels.pixels + size_t(py - oy) * texels.stride;
      if (!blend_) {
        for (int px = firstX; px < lastX; ++px) row[px] = from[px - ox] | 0xFF000000u;
      } else if (opacity == 255) {
        for (int px = firstX; px < lastX; ++px) {
          const uint32_t texel = from[px - ox];
          if (texel >= 0xFF000000u)
            row[px] = texel;
          else if (texel != 0)
            row[px] = Over(texel, row[px], 255);
        }
      } else {
        for (int px = firstX; px < lastX; ++px) row[px] = Over(from[px - ox], row[px], opacity);
      }
    }
    return DeviceResult::Ok;
  }
  const double determinant = t.a * t.d - t.b * t.c;
  if (determinant == 0) return DeviceResult::Ok;  // the plane folded to a line: nothing shows
  const bool linear =
      device_->GetSamplerState(
          0, std::abs(determinant) > 1.0 ? SamplerState::MagFilter : SamplerState::MinFilter) ==
      TextureFilter::Linear;
  // Each target pixel whose centre the map takes from inside the sprite shows the sprite there.
  const double corners[4][2] = {
      {x, y}, {x + texels.width, y}, {x, y + texels.height}, {x + texels.width, y + texels.height}};
  double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
  for (const auto& corner : corners) {
    const double cx = t.a * corner[0] + t.c * corner[1] + t.dx;
    const double cy = t.b * corner[0] + t.d * corner[1] + t.dy;
    left = std::min(left, cx), right = std::max(right, cx);
    top = std::min(top, cy), bottom = std::max(bottom, cy);
  }
  // Clamped before they become whole numbers: a map may throw the sprite anywhere, or nowhere.
  if (!std::isfinite(left + right + top + bottom)) return DeviceResult::Ok;
  auto within = [](double value, int last) { return int(std::clamp(value, -1.0, double(last))); };
  const int firstX = std::max(0, within(std::floor(left), target.Width())),
            lastX = within(std::ceil(right), target.Width() - 1);
  const int firstY = std::max(0, within(std::floor(top), target.Height())),
            lastY = within(std::ceil(bottom), target.Height() - 1);
  // The inverse map, from the target back to the sprite's own texels.
  const double ia = t.d / determinant, ib = -t.b / determinant, ic = -t.c / determinant,
               id = t.a / determinant;
  for (int py = firstY; py <= lastY; ++py) {
    uint32_t* row = target.Row(py);
    for (int px = firstX; px <= lastX; ++px) {
      const double ox = px + 0.5 - t.dx, oy = py + 0.5 - t.dy;
      const double u = ia * ox + ic * oy - x, v = ib * ox + id * oy - y;
      if (u < 0 || v < 0 || u >= texels.width || v >= texels.height) continue;
      const uint32_t texel = linear ? texels.Linear(u, v) : texels.At(int(u), int(v));
      row[px] = blend_ ? Over(texel, row[px], opacity) : texel | 0xFF000000u;
    }
  }
  return DeviceResult::Ok;
}

int SoftwareSpriteBatch::End() {
  if (!begun_) return DeviceResult::InvalidCall;
  begun_ = false;
  return DeviceResult::Ok;
}
