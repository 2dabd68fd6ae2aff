// Pictures written by the tests, and a DirectGraphics set up on a memory window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "graphics/direct_graphics.h"
#include "graphics/offscreen_window.h"
#include "graphics/testing/test_device.h"
#include "tests/common/test_files.h"

// A picture the tests write: straight 0xAARRGGBB pixels, and whether its file keeps the alpha
// (RGBA) or drops it (RGB).
struct TestPicture {
  PixelBuffer pixels;
  bool alpha = true;

  uint32_t Pixel(int x, int y) const { return pixels.Pixel(x, y); }
  // The top left width x height of it.
  TestPicture Cropped(int width, int height) const;
  // Each pixel premultiplied by its alpha, rounded to the nearest.
  TestPicture Premultiplied() const;
};

// A width x height picture with alpha whose pixel (x, y) is colour(x, y) (0xAARRGGBB).
TestPicture PictureOf(int width, int height, const std::function<uint32_t(int, int)>& colour);
// An opaque picture whose every pixel tells where it came from: red = x, green = y (both mod
// 256).
TestPicture PositionPicture(int width, int height);

// Width and height together, so that a size is compared in one expectation.
inline std::pair<int, int> Size(int width, int height) { return {width, height}; }
inline std::pair<int, int> Size(const PixelBuffer& pixels) {
  return {pixels.Width(), pixels.Height()};
}

// Red, green, blue and alpha of a pixel, each compared within tolerance.
::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance = 1);

class PictureFolder {
 public:
  // Writes the picture in the format of the name's suffix ("png", "jpg" at the best quality);
  // returns the path.
  std::string Write(const std::string& name, const TestPicture& picture);
  std::string WriteBytes(const std::string& name, const std::string& bytes);
  std::string Path(const std::string& name) const;

 private:
  fixtures::TempDir dir_;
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
