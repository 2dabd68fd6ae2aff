// The decoder's refusals: whatever size a header claims is checked against the limit, without
// overflow, before anything is allocated; damaged and cut files are refused, never read past.
// Under the sanitizer build an overflow, a read past the bytes or a leak across the
// libraries' error jumps stops the test.
#include "graphics/picture_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "graphics/texture_loader.h"
#include "tests/common/picture_files.h"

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

// Signature, IHDR of the size and kind given, tRNS for the 16-bit kind, an empty IDAT and IEND:
// no pixels.
std::string CraftedHeader(uint32_t width, uint32_t height, bool rgba) {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  std::string ihdr;
  Append32(ihdr, width);
  Append32(ihdr, height);
  // Depth 16 colour type 2, or depth 8 colour type 6; no interlace.
  ihdr += rgba ? std::string("\x08\x06\x00\x00\x00", 5) : std::string("\x10\x02\x00\x00\x00", 5);
  AppendChunk(png, "IHDR", ihdr);
  if (!rgba) AppendChunk(png, "tRNS", std::string(6, '\0'));  // black is transparent
  AppendChunk(png, "IDAT", "");
  AppendChunk(png, "IEND", "");
  return png;
}

void AppendBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
void NoFlush(png_structp) {}

// A whole black 16-bit truecolour PNG with tRNS, written by libpng.
std::string BlackPicture(uint32_t width, uint32_t height, bool interlaced = false) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, width, height, 16, PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color_16 transparent{};
  png_set_tRNS(png, info, nullptr, 0, &transparent);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(width) * 6, 0);
  std::vector<png_bytep> rows(height, row.data());
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

using picture_files::ClaimingSize;
using picture_files::CutInScan;
using picture_files::GreyJpeg;
using picture_files::JpegOfScans;

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(PictureDecoder, HugeClaimedSizesAreRefusedBeforeAnythingIsAllocated) {
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t width, height;
    bool headerRead;  // libpng itself refuses sides beyond a million pixels
  };
  const std::string jpeg = GreyJpeg(16, 16, false);
  const Case cases[] = {
      // width * height * 4 is beyond 64 bits
      {"PNG 16-bit tRNS", CraftedHeader(0x7FFFFFFF, 0x7FFFFFFF, false), 0x7FFFFFFF, 0x7FFFFFFF,
       false},
      {"PNG 16-bit tRNS", CraftedHeader(0x7FFFFFFF, 2, false), 0x7FFFFFFF, 2, false},
      {"PNG 16-bit tRNS", CraftedHeader(100000, 100000, false), 100000, 100000, true},
      {"PNG 16-bit tRNS", CraftedHeader(4097, 8192, false), 4097, 8192, true},
      {"PNG RGBA", CraftedHeader(65536, 65536, true), 65536, 65536, true},
      {"PNG RGBA", CraftedHeader(8192, 4097, true), 8192, 4097, true},
      {"JPEG", ClaimingSize(jpeg, 65500, 65500), 65500, 65500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << c.width << " x " << c.height);
    // The header is read as it claims...
    PictureHeader header;
    ASSERT_EQ(ReadPictureHeader(Bytes(c.bytes), c.bytes.size(), &header), c.headerRead);
    if (c.headerRead) {
      ASSERT_EQ(header.width, c.width);
      ASSERT_EQ(header.height, c.height);
      EXPECT_FALSE(PictureFits(header));
    }
    // ...and refused as a picture, by every way in.
    EXPECT_FALSE(DecodePicturePixels(Bytes(c.bytes), c.bytes.size()).ok());
    ImageInfo info{};
    EXPECT_FALSE(ReadPictureInfo(Bytes(c.bytes), c.bytes.size(), &info));
    // A small texture asked for would cut the picture: still nothing is made of it.
    const DecodedPicture cut =
        DecodePicture(Bytes(c.bytes), c.bytes.size(), 16, 16, kFormatUnknown, kFilterNone, 0);
    EXPECT_EQ(cut.decodeResult, DeviceResult::InvalidData);
  }
}

// A picture of exactly the limit decodes; one row more is refused.
TEST(PictureDecoder, PicturesUpToTheLimitDecode) {
  constexpr size_t kLimit = size_t(1) << 20;  // 512 x 512 pixels
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    const std::string atLimit = BlackPicture(512, 512, interlaced);
    const std::string overLimit = BlackPicture(512, 513, interlaced);
    ASSERT_FALSE(atLimit.empty());
    ASSERT_FALSE(overLimit.empty());
    const DecodedPixels decoded = DecodePicturePixels(Bytes(atLimit), atLimit.size(), kLimit);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.header.width, 512u);
    EXPECT_EQ(decoded.header.height, 512u);
    EXPECT_TRUE(decoded.header.alpha);
    EXPECT_EQ(decoded.pixels[512 * 512 - 1], 0x00000000u);  // the tRNS colour, transparent
    EXPECT_FALSE(DecodePicturePixels(Bytes(overLimit), overLimit.size(), kLimit).ok());
  }
}

// Damaged and cut files are refused by every way in, and never read past their bytes.
TEST(PictureDecoder, DamagedAndCutFilesAreRefused) {
  const std::string png = BlackPicture(40, 30);
  const std::string interlaced = BlackPicture(40, 30, true);
  const std::string jpeg = GreyJpeg(40, 30, false);
  const std::string progressive = GreyJpeg(40, 30, true);
  for (const std::string* whole : {&png, &interlaced, &jpeg, &progressive})
    ASSERT_TRUE(DecodePicturePixels(Bytes(*whole), whole->size()).ok());
  std::string flipped = png;
  flipped[png.find("IDAT") + 10] ^= 0x55;  // the CRC no longer matches
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"PNG signature alone", png.substr(0, 8)},
      {"PNG cut in its header", png.substr(0, 20)},
      {"PNG cut in its pixels", png.substr(0, png.find("IDAT") + 20)},
      {"PNG without its end", png.substr(0, png.size() - 12)},
      {"interlaced PNG cut in its pixels", interlaced.substr(0, interlaced.find("IDAT") + 30)},
      {"PNG with a damaged chunk", flipped},
      {"PNG signature then garbage", png.substr(0, 8) + std::string(200, 'x')},
      {"JPEG cut in its header", jpeg.substr(0, 40)},
      {"JPEG cut in its scan", jpeg.substr(0, jpeg.size() / 2)},
      {"progressive JPEG cut in its scans", progressive.substr(0, progressive.size() / 2)},
      {"JPEG of no pixels", ClaimingSize(jpeg, 0, 0)},
      {"JPEG marker then garbage", jpeg.substr(0, 3) + std::string(200, 'x')},
      {"empty", ""},
      {"neither kind", "GIF89a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An exact copy, so that a read past the end is a read past the allocation.
    const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    const uint8_t* data = bytes.empty() ? Bytes(c.bytes) : bytes.data();
    EXPECT_FALSE(DecodePicturePixels(data, bytes.size()).ok());
    ImageInfo info{};
    EXPECT_FALSE(ReadPictureInfo(data, bytes.size(), &info));
    const DecodedPicture decoded = DecodePicture(data, bytes.size(), kDefaultSize, kDefaultSize,
                                                 kFormatUnknown, kFilterNone, 0);
    EXPECT_NE(decoded.decodeResult, DeviceResult::Ok);
  }
}

// Each refusal says which rule refused the picture, the same by both ways in (the facts-only
// decode of pilot-tool and the texture's decode), and a picture at a limit still loads: a
// photo under 8192 a side but over the pixel count, a side past 8192, a small file whose
// header claims the largest picture, a scan cut and closed by an end marker (which the library
// would fill in with grey), and a JPEG of more scans than the limit.
TEST(PictureDecoder, EachRefusalNamesItsRule) {
  const std::string baseline = GreyJpeg(64, 48, false);
  const std::string progressive = GreyJpeg(64, 48, true);
  struct Case {
    const char* what;
    std::string bytes;
    PictureFault fault;
  };
  const Case cases[] = {
      {"whole baseline JPEG", baseline, PictureFault::None},
      {"whole progressive JPEG", progressive, PictureFault::None},
      {"8000 x 6000 photo", ClaimingSize(baseline, 8000, 6000), PictureFault::TooManyPixels},
      {"8192 x 4097", ClaimingSize(baseline, 8192, 4097), PictureFault::TooManyPixels},
      {"9000 x 8", ClaimingSize(baseline, 9000, 8), PictureFault::SideTooLong},
      {"progressive header claiming 8192 x 4096", ClaimingSize(GreyJpeg(16, 16, true), 8192, 4096),
       PictureFault::Damaged},
      {"baseline cut in its scan, closed by FF D9", CutInScan(baseline), PictureFault::Damaged},
      {"progressive cut in its last scan, closed by FF D9", CutInScan(progressive),
       PictureFault::Damaged},
      {"500 scans", JpegOfScans(kMaxJpegScans), PictureFault::None},
      {"501 scans", JpegOfScans(kMaxJpegScans + 1), PictureFault::TooManyScans},
      {"no picture", "GIF89a", PictureFault::NotPicture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    ImageInfo info{};
    EXPECT_EQ(ReadPictureFacts(bytes.data(), bytes.size(), &info), c.fault);
    const DecodedPicture decoded = DecodePicture(bytes.data(), bytes.size(), kDefaultSize,
                                                 kDefaultSize, kFormatUnknown, kFilterNone, 0);
    EXPECT_EQ(decoded.fault, c.fault);
    EXPECT_EQ(decoded.decodeResult == DeviceResult::Ok, c.fault == PictureFault::None);
  }
}

}  // namespace
