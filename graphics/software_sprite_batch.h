// The sprite batcher of the software device: draws textures onto the device's back buffer
// between Begin and End, through the sprite transform (an affine map of the plane), sampling
// by the device's filters and blending premultiplied texels over the target.
#pragma once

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

  // The plane's map: x' = a x + c y + dx, y' = b x + d y + dy.
  struct Affine {
    double a = 1, b = 0, c = 0, d = 1, dx = 0, dy = 0;
  };

  SoftwareDevice* device_;  // one reference held
  Affine transform_;
  bool begun_ = false;
  bool blend_ = false;
};
