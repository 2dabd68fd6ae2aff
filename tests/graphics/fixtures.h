// Pictures written by the tests, and a DirectGraphics set up on a memory window.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "graphics/direct_graphics.h"
#include "graphics/offscreen_window.h"
#include "graphics/testing/test_device.h"

// A width x height ARGB32 picture whose pixel (x, y) is colour(x, y) (0xAARRGGBB).
QImage MakePicture(int width, int height, const std::function<uint32_t(int, int)>& colour);
// A picture whose every pixel tells where it came from: red = x, green = y (both mod 256).
QImage PositionPicture(int width, int height);

// Red, green, blue and alpha of a pixel, each compared within tolerance.
::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance = 1);

class PictureFolder {
 public:
  // Writes the picture in the format of the name's suffix ("png", "jpg"); returns the path.
  std::string Write(const std::string& name, const QImage& picture);
  std::string WriteBytes(const std::string& name, const std::string& bytes);
  std::string Path(const std::string& name) const;

 private:
  QTemporaryDir dir_;
};

// DirectGraphics on a 200 x 150 memory window with the test device system; shut down after.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TestDevice& Device() { return *static_cast<TestDevice*>(DirectGraphics::Instance().device); }

  TestDeviceSystem system;
  OffscreenWindow previewWindow{200, 150};
  PictureFolder pictures;
};
