// The sprite batcher of the software device: QPainter on the device's back buffer, opened
// by Begin and closed by End.
#pragma once

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <memory>

#include "graphics/render_device.h"

class SoftwareDevice;

class SoftwareSpriteBatch : public SpriteBatch {
 public:
  explicit SoftwareSpriteBatch(SoftwareDevice* device);

  int Begin(uint32_t flags) override;
  int SetTransform(const Matrix& transform) override;
  int Draw(Texture* texture, const Rect* source, const Vec3* center, const Vec3* position,
           uint32_t color) override;
  int End() override;

 private:
  ~SoftwareSpriteBatch() override;

  SoftwareDevice* device_;             // one reference held
  QImage target_;                      // the device's back buffer, seen by the painter
  std::unique_ptr<QPainter> painter_;  // open between Begin and End
  QTransform transform_;
  bool blend_ = false;
};
