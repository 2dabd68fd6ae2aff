// 16-bit truecolour PNGs with a transparent colour go to libpng: whatever size their header
// claims is checked against Qt's allocation limit, without overflow, before anything is
// allocated. Under the sanitizer build an overflow in that check stops the test.
#include "graphics/png_trns16.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <QImageReader>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/texture_loader.h"

namespace {

void Append32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

void AppendChunk(std::string& out, const char* type, const std::string& data) {
  Append32(out, uint32_t(data.size()));
  const std::string typed = type + data;
  out += typed;
  Append32(out,
           uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// Signature, IHDR (16-bit truecolour) of the size given, tRNS and IEND: no pixels at all.
std::string CraftedHeader(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string ihdr;
  Append32(ihdr, width);
  Append32(ihdr, height);
  ihdr += std::string("\x10\x02\x00\x00\x00", 5);  // depth 16, colour type 2, no interlace
  AppendChunk(png, "IHDR", ihdr);
  AppendChunk(png, "tRNS", std::string(6, '\0'));  // black is transparent
  AppendChunk(png, "IEND", "");
  return png;
}

void AppendBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
void NoFlush(png_structp) {}

// A whole black 16-bit truecolour PNG with tRNS, written by libpng.
std::string BlackPicture(uint32_t width, uint32_t height) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, width, height, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color_16 transparent{};
  png_set_tRNS(png, info, nullptr, 0, &transparent);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(width) * 6, 0);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Restores the process's allocation limit after a test that lowers it.
class AllocationLimit {
 public:
  explicit AllocationLimit(int megabytes) { QImageReader::setAllocationLimit(megabytes); }
  ~AllocationLimit() { QImageReader::setAllocationLimit(previous_); }

 private:
  int previous_ = QImageReader::allocationLimit();
};

TEST(PngTrns16, HugeClaimedSizesAreRefusedBeforeAnythingIsAllocated) {
  const struct {
    uint32_t width, height;
  } cases[] = {
      {0x7FFFFFFF, 0x7FFFFFFF},  // width * height * 4 is beyond 64 bits
      {0x7FFFFFFF, 2},          {2, 0x7FFFFFFF}, {0x40000000, 0x40000000}, {65536, 65536},
  };
  for (const auto& c : cases) {
    const std::string png = CraftedHeader(c.width, c.height);
    // The header is of the kind this decoder takes...
    ASSERT_EQ(PngTrns16Size(Bytes(png), png.size()), QSize(int(c.width), int(c.height)))
        << c.width << " x " << c.height;
    // ...and refused as a picture, as the loaders see it.
    EXPECT_TRUE(DecodePngTrns16(Bytes(png), png.size()).isNull()) << c.width << " x " << c.height;
    ImageInfo info{};
    EXPECT_FALSE(ReadPictureInfo(Bytes(png), png.size(), &info)) << c.width << " x " << c.height;
  }
}

// A picture of exactly the limit decodes; one row more is refused.
TEST(PngTrns16, PicturesUpToTheAllocationLimitDecode) {
  AllocationLimit limit(1);  // 1 MB: 512 x 512 ARGB32 pixels
  const std::string atLimit = BlackPicture(512, 512);
  const std::string overLimit = BlackPicture(512, 513);
  ASSERT_FALSE(atLimit.empty());
  ASSERT_FALSE(overLimit.empty());

  const QImage decoded = DecodePngTrns16(Bytes(atLimit), atLimit.size());
  ASSERT_EQ(decoded.size(), QSize(512, 512));
  EXPECT_EQ(decoded.pixel(511, 511), 0x00000000u);  // the tRNS colour, transparent
  EXPECT_TRUE(DecodePngTrns16(Bytes(overLimit), overLimit.size()).isNull());
  ImageInfo info{};
  EXPECT_FALSE(ReadPictureInfo(Bytes(overLimit), overLimit.size(), &info));
}

}  // namespace
