#include "fixtures.h"

#include <QFile>
#include <cstdlib>

QImage MakePicture(int width, int height, const std::function<uint32_t(int, int)>& colour) {
  QImage picture(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, colour(x, y));
  return picture;
}

QImage PositionPicture(int width, int height) {
  QImage picture = MakePicture(width, height, [](int x, int y) {
    return 0xFF000000u | uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8 | 0x40u;
  });
  return picture.convertToFormat(QImage::Format_RGB32);
}

::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {24, 16, 8, 0}) {
    const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not within " << std::dec << tolerance << " of 0x"
             << std::hex << expected;
  }
  return ::testing::AssertionSuccess();
}

std::string PictureFolder::Path(const std::string& name) const {
  return dir_.filePath(QString::fromStdString(name)).toStdString();
}

std::string PictureFolder::Write(const std::string& name, const QImage& picture) {
  const std::string path = Path(name);
  EXPECT_TRUE(picture.save(QString::fromStdString(path), nullptr, 100)) << path;
  return path;
}

std::string PictureFolder::WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = Path(name);
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), qint64(bytes.size()));
  return path;
}

void GraphicsTest::SetUp() {
  DirectGraphics::Instance().SetDeviceSystem(&system);
  ASSERT_EQ(DirectGraphics::Instance().InitDevice(&previewWindow, 200, 150), 1);
  DirectGraphics::Instance().SetDefaultStates();
  Device().calls.clear();
}

void GraphicsTest::TearDown() {
  DirectGraphics::Instance().Shutdown();
  DirectGraphics::Instance().SetDeviceSystem(nullptr);
}
