/*
 * Computes test pictures pixel by pixel and hands them to WritePicture, which encodes them in
 * memory and then writes the file. The pixels depend only on the arguments, so the same call gives
 * the same picture each time.
 */
#include "tests/common/make_picture.h"

#include "tests/common/picture_files.h"
#include "tests/common/test_files.h"

namespace fixtures {

bool WritePicture(const std::string& path, const PixelBuffer& image) {
  // Qt's writers were the fixtures' first: JPEG at its default quality, PNG with the alpha.
  const std::string bytes = picture_files::NamesJpeg(path) ? picture_files::Jpeg(image, 75)
                                                           : picture_files::Png(image, true);
  // When encoding yields nothing, no file is created or truncated.
  return !bytes.empty() && WriteFile(path, bytes);
}

bool MakePicture(const std::string& path, int width, int height, int seed, bool noise) {
  PixelBuffer image(width, height);
  uint32_t random = 12345u + static_cast<uint32_t>(seed);
  for (int y = 0; y < height; ++y) {
    uint32_t* line = image.Row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t jitter = 0;
      if (noise) {
        // A linear congruential step that wraps at 32 bits; the top three bits are used because
        // the low ones repeat after short periods.
        random = random * 1664525u + 1013904223u;
        jitter = random >> 29;  // 0..7
      }
      // Without noise and with seed 0, x = 40 and y = 10 give red 280 & 0xFF = 24, green 50 and
      // blue 40 ^ 10 = 34.
      const uint32_t red = (uint32_t(x) * 7 + uint32_t(seed) + jitter) & 0xFF;
      const uint32_t green = (uint32_t(y) * 5 + uint32_t(seed) * 3 + jitter) & 0xFF;
      const uint32_t blue = (uint32_t(x ^ y) + jitter) & 0xFF;
      line[x] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
  }
  return WritePicture(path, image);
}

bool MakeSolidPicture(const std::string& path, int width, int height, uint32_t argb) {
  return WritePicture(path, PixelBuffer(width, height, argb));
}

}  // namespace fixtures
