/*
 * Builds test pictures pixel by pixel, writes them as PNG or JPEG into a temporary folder, and
 * starts and stops the shared DirectGraphics around a test. Paths travel as UTF-8 strings and turn
 * into filesystem paths where a name is joined or a file opened. The folder goes with its
 * PictureFolder, so paths it handed out are dead after that.
 */
#include "fixtures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "tests/common/picture_files.h"

namespace {

// Paths are UTF-8 with forward slashes on every system, as the product takes native paths.
std::filesystem::path FromUtf8(const std::string& path) {
  // Going through char8_t makes the path read the bytes as UTF-8; a plain std::string would be
  // read in the system's narrow encoding.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}
std::string ToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

TestPicture TestPicture::Cropped(int width, int height) const {
  // The source's stride is kept, so row y still starts where it does in the larger picture.
  // Nothing is clamped: the size must lie within the picture.
  return TestPicture{PixelBuffer(pixels.Data(), width, height, pixels.Stride()), alpha};
}

TestPicture TestPicture::Premultiplied() const {
  TestPicture out = *this;
  for (int y = 0; y < out.pixels.Height(); ++y) {
    uint32_t* row = out.pixels.Row(y);
    for (int x = 0; x < out.pixels.Width(); ++x) {
      const uint32_t p = row[x], a = p >> 24;
      // Adding 127 rounds to nearest: 101 at alpha 128 gives 13055 / 255 = 51, where plain
      // division would give 50.
      auto times = [&](int shift) { return ((p >> shift & 0xFF) * a + 127) / 255 << shift; };
      row[x] = a << 24 | times(16) | times(8) | times(0);
    }
  }
  return out;
}

TestPicture MakePicture(int width, int height, const std::function<uint32_t(int, int)>& colour) {
  TestPicture picture{PixelBuffer(width, height), true};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels.Row(y)[x] = colour(x, y);
  return picture;
}

TestPicture PositionPicture(int width, int height) {
  TestPicture picture = MakePicture(width, height, [](int x, int y) {
    return 0xFF000000u | uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8 | 0x40u;
  });
  picture.alpha = false;
  return picture;
}

::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {24, 16, 8, 0}) {
    // Channels are compared as signed ints: 0x00FF and 0x0100 are one apart as numbers but 255
    // apart in blue.
    const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not within " << std::dec << tolerance << " of 0x"
             << std::hex << expected;
  }
  return ::testing::AssertionSuccess();
}

PictureFolder::PictureFolder() {
  // Unique across the test processes that run at once.
  dir_ = std::filesystem::temp_directory_path() /
         ("pilot-pictures-" + std::to_string(std::random_device()()) + "-" +
          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(dir_);
}

PictureFolder::~PictureFolder() {
  // The error_code overload doesn't throw on a file it can't remove; an exception leaving a
  // destructor would end the test run.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string PictureFolder::Path(const std::string& name) const {
  return ToUtf8(dir_ / FromUtf8(name));
}

std::string PictureFolder::Write(const std::string& name, const TestPicture& picture) {
  const PixelBuffer& pixels = picture.pixels;
  const std::string bytes = picture_files::NamesJpeg(name)
                                ? picture_files::Jpeg(pixels, 100)
                                : picture_files::Png(pixels, picture.alpha);
  // ASSERT_ can't be used in a function that returns a value, so a failed encoding is recorded and
  // an empty file still written.
  EXPECT_FALSE(bytes.empty()) << name;
  return WriteBytes(name, bytes);
}

std::string PictureFolder::WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = Path(name);
  std::ofstream file(FromUtf8(path), std::ios::binary);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  EXPECT_TRUE(file.good()) << path;
  return path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(FromUtf8(path), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void GraphicsTest::SetUp() {
  DirectGraphics::Instance().SetDeviceSystem(&system);
  ASSERT_EQ(DirectGraphics::Instance().InitDevice(&previewWindow, 200, 150), 1);
  DirectGraphics::Instance().SetDefaultStates();
  Device().calls.clear();
}

void GraphicsTest::TearDown() {
  // The device system is a member of the fixture, so the singleton must let go of it before the
  // fixture dies.
  DirectGraphics::Instance().Shutdown();
  DirectGraphics::Instance().SetDeviceSystem(nullptr);
}
