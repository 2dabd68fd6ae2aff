#include "graphics/software_sprite_batch.h"

#include <algorithm>
#include <cmath>

#include "graphics/software_device.h"

namespace {

// The texels of source multiplied channel by channel by the colour's red, green and blue.
QImage Tinted(const QImage& source, uint32_t color) {
  QImage out = source.copy();
  const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const uint32_t p = row[x];
      row[x] = (p & 0xFF000000u) | ((((p >> 16) & 0xFF) * r / 255) << 16) |
               ((((p >> 8) & 0xFF) * g / 255) << 8) | ((p & 0xFF) * b / 255);
    }
  }
  return out;
}

}  // namespace

SoftwareSpriteBatch::SoftwareSpriteBatch(SoftwareDevice* device) : device_(device) {
  device_->AddRef();
  ++device_->liveSprites_;
}

SoftwareSpriteBatch::~SoftwareSpriteBatch() {
  painter_.reset();
  --device_->liveSprites_;
  device_->Release();
}

int SoftwareSpriteBatch::Begin(uint32_t flags) {
  if (painter_) return DeviceResult::InvalidCall;
  const int allowed = device_->SpriteBeginResult();
  if (Failed(allowed)) return allowed;
  PixelBuffer& buffer = device_->backBuffer_;
  target_ = QImage(reinterpret_cast<uchar*>(buffer.Data()), buffer.Width(), buffer.Height(),
                   qsizetype(buffer.Stride() * 4), QImage::Format_RGB32);
  painter_ = std::make_unique<QPainter>(&target_);
  blend_ = (flags & SpriteFlags::AlphaBlend) != 0;
  auto& sampler0 = device_->samplerStates_[0];
  sampler0[size_t(SamplerState::MinFilter)] = TextureFilter::Linear;
  sampler0[size_t(SamplerState::MagFilter)] = TextureFilter::Linear;
  return DeviceResult::Ok;
}

int SoftwareSpriteBatch::SetTransform(const Matrix& m) {
  transform_ = QTransform(m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]);
  return DeviceResult::Ok;
}

int SoftwareSpriteBatch::Draw(Texture* texture, const Rect* source, const Vec3* center,
                              const Vec3* position, uint32_t color) {
  if (!painter_ || !texture) return DeviceResult::InvalidCall;
  const int width = int(texture->Width()), height = int(texture->Height());
  Rect want = source ? *source : Rect{0, 0, width, height};
  // Only texels of the texture are read, whatever rectangle is asked for; the part that is
  // kept stays where it would have been drawn.
  const Rect src{std::max(want.left, 0), std::max(want.top, 0), std::min(want.right, width),
                 std::min(want.bottom, height)};
  if (src.Width() <= 0 || src.Height() <= 0) return DeviceResult::Ok;

  const QImage texels(reinterpret_cast<const uchar*>(texture->Bits()), width, height, width * 4,
                      QImage::Format_ARGB32_Premultiplied);
  const QRect srcRect(src.left, src.top, src.Width(), src.Height());
  const float x =
      (position ? position->x : 0.0f) - (center ? center->x : 0.0f) + float(src.left - want.left);
  const float y =
      (position ? position->y : 0.0f) - (center ? center->y : 0.0f) + float(src.top - want.top);

  const double scale = std::abs(transform_.determinant());
  const uint32_t filter =
      device_->GetSamplerState(0, scale > 1.0 ? SamplerState::MagFilter : SamplerState::MinFilter);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, filter == TextureFilter::Linear);
  painter_->setTransform(transform_);
  // The colour's alpha scales the texels' alpha, which only counts when blending.
  painter_->setOpacity(blend_ ? (color >> 24) / 255.0 : 1.0);
  const bool tinted = (color & 0x00FFFFFFu) != 0x00FFFFFFu;
  if (!tinted && blend_) {
    painter_->drawImage(QPointF(x, y), texels, srcRect);
    return DeviceResult::Ok;
  }
  QImage part = texels.copy(srcRect);
  if (tinted) part = Tinted(part, color);
  // Without blending the texels replace the target, and the target keeps no alpha.
  if (!blend_) part = part.convertToFormat(QImage::Format_RGB32);
  painter_->drawImage(QPointF(x, y), part);
  return DeviceResult::Ok;
}

int SoftwareSpriteBatch::End() {
  if (!painter_) return DeviceResult::InvalidCall;
  painter_.reset();
  target_ = QImage();
  return DeviceResult::Ok;
}
