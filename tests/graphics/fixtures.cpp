/*
 * Builds test pictures in memory, encodes them into files in a temporary folder, and points the
 * shared DirectGraphics at the fixture's own device system for each test. Pictures come from a
 * function of x and y, and PictureFolder::Write turns them into JPEG or PNG bytes. PixelNear then
 * compares resulting pixels channel by channel.
 */
#include "fixtures.h"

#include <cstdlib>

#include "tests/common/picture_files.h"

TestPicture TestPicture::Cropped(int width, int height) const {
  // The source's stride steps over the uncropped rest of each row; width and height must not
  // exceed the picture's.
  return TestPicture{PixelBuffer(pixels.Data(), width, height, pixels.Stride()), alpha};
}

TestPicture TestPicture::Premultiplied() const {
  TestPicture out = *this;
  for (int y = 0; y < out.pixels.Height(); ++y) {
    uint32_t* row = out.pixels.Row(y);
    for (int x = 0; x < out.pixels.Width(); ++x) {
      const uint32_t p = row[x], a = p >> 24;
      // Adding 127 rounds to nearest: 3 at alpha 128 gives (384 + 127) / 255 = 2, where plain
      // division gives 1.
      auto times = [&](int shift) { return ((p >> shift & 0xFF) * a + 127) / 255 << shift; };
      row[x] = a << 24 | times(16) | times(8) | times(0);
    }
  }
  return out;
}

TestPicture PictureOf(int width, int height, const std::function<uint32_t(int, int)>& colour) {
  TestPicture picture{PixelBuffer(width, height), true};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels.Row(y)[x] = colour(x, y);
  return picture;
}

TestPicture PositionPicture(int width, int height) {
  TestPicture picture = PictureOf(width, height, [](int x, int y) {
    return 0xFF000000u | uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8 | 0x40u;
  });
  // PictureOf sets alpha, so it is cleared here to have a PNG written without it. Pixel (300, 5)
  // is 0xFF2C0540.
  picture.alpha = false;
  return picture;
}

::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {24, 16, 8, 0}) {
    // Signed, so that a channel below the expected one gives a small negative difference instead
    // of wrapping.
    const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not within " << std::dec << tolerance << " of 0x"
             << std::hex << expected;
  }
  return ::testing::AssertionSuccess();
}

std::string PictureFolder::Path(const std::string& name) const { return dir_ / name; }

std::string PictureFolder::Write(const std::string& name, const TestPicture& picture) {
  const PixelBuffer& pixels = picture.pixels;
  const std::string bytes = picture_files::NamesJpeg(name)
                                ? picture_files::Jpeg(pixels, 100)
                                : picture_files::Png(pixels, picture.alpha);
  EXPECT_FALSE(bytes.empty()) << name;
  return WriteBytes(name, bytes);
}

std::string PictureFolder::WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = Path(name);
  EXPECT_TRUE(fixtures::WriteFile(path, bytes)) << path;
  return path;
}

void GraphicsTest::SetUp() {
  DirectGraphics::Instance().SetDeviceSystem(&system);
  ASSERT_EQ(DirectGraphics::Instance().InitDevice(&previewWindow, 200, 150), 1);
  DirectGraphics::Instance().SetDefaultStates();
  // Drops the calls recorded during setup, so a test sees only its own.
  Device().calls.clear();
}

void GraphicsTest::TearDown() {
  DirectGraphics::Instance().Shutdown();
  // The instance outlives the fixture, whose device system is about to be destroyed.
  DirectGraphics::Instance().SetDeviceSystem(nullptr);
}
