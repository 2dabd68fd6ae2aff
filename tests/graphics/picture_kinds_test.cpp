// Every PNG colour type and bit depth, and every JPEG colour space, loads with the pixels and
// the alpha the file holds and blends over the grey of the boxes. The fixtures are written
// with libpng and libjpeg, which write each kind exactly as asked.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

#include "fixtures.h"
#include "graphics/sprite.h"
#include "graphics/texture_loader.h"

namespace {

constexpr int kWidth = 8, kHeight = 4;
constexpr uint32_t kGrey = 0xFF646464;

struct Rgba {
  int r, g, b, a;
};
// The four pixels the PNG fixtures repeat: opaque red, half-transparent green, clear blue,
// opaque white.
const Rgba kPalette[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {255, 255, 255, 255}};
Rgba PixelAt(int x, int y) { return kPalette[(x + y) % 4]; }

enum class Kind {
  Palette,        // colour type 3, tRNS with alpha for each entry
  PaletteOpaque,  // colour type 3 without tRNS
  Grey,           // colour type 0
  GreyTrns,       // colour type 0 with one grey transparent
  GreyAlpha,      // colour type 4
  Rgb,            // colour type 2
  RgbTrns,        // colour type 2 with one colour transparent
  Rgba,           // colour type 6
};

// What the fixture of a kind holds at a pixel: the kinds without full alpha keep only what
// they can store.
Rgba Stored(Kind kind, Rgba p) {
  const int grey = (p.r + p.g + p.b) / 3;
  switch (kind) {
    case Kind::PaletteOpaque:
    case Kind::Rgb:
      return {p.r, p.g, p.b, 255};
    case Kind::Grey:
      return {grey, grey, grey, 255};
    case Kind::GreyTrns:  // grey 85 (the blue pixel's) is the transparent value
      return {grey, grey, grey, grey == 85 ? 0 : 255};
    case Kind::GreyAlpha:
      return {grey, grey, grey, p.a};
    case Kind::RgbTrns:  // blue is the transparent colour
      return {p.r, p.g, p.b, p.a == 0 ? 0 : 255};
    case Kind::Palette:
    case Kind::Rgba:
      return p;
  }
  return p;
}

uint32_t OverGrey(Rgba p) {
  auto blend = [&](int c) { return uint32_t((c * p.a + 100 * (255 - p.a) + 127) / 255); };
  return 0xFF000000u | blend(p.r) << 16 | blend(p.g) << 8 | blend(p.b);
}

bool WritePng(const std::string& path, Kind kind, int bitDepth, bool interlaced) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA, channels = 4;
  switch (kind) {
    case Kind::Palette:
    case Kind::PaletteOpaque:
      colourType = PNG_COLOR_TYPE_PALETTE, channels = 1;
      break;
    case Kind::Grey:
    case Kind::GreyTrns:
      colourType = PNG_COLOR_TYPE_GRAY, channels = 1;
      break;
    case Kind::GreyAlpha:
      colourType = PNG_COLOR_TYPE_GRAY_ALPHA, channels = 2;
      break;
    case Kind::Rgb:
    case Kind::RgbTrns:
      colourType = PNG_COLOR_TYPE_RGB, channels = 3;
      break;
    case Kind::Rgba:
      break;
  }
  png_set_IHDR(png, info, kWidth, kHeight, bitDepth, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color colours[4];
    png_byte alphas[4];
    for (int i = 0; i < 4; ++i) {
      colours[i] = {png_byte(kPalette[i].r), png_byte(kPalette[i].g), png_byte(kPalette[i].b)};
      alphas[i] = png_byte(kPalette[i].a);
    }
    png_set_PLTE(png, info, colours, 4);
    if (kind == Kind::Palette) png_set_tRNS(png, info, alphas, 4, nullptr);
  }
  const int scale = bitDepth == 16 ? 257 : 1;
  if (kind == Kind::GreyTrns) {
    png_color_16 transparent{};
    transparent.gray = png_uint_16(85 * scale);
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
  if (kind == Kind::RgbTrns) {
    png_color_16 transparent{};
    transparent.blue = png_uint_16(255 * scale);
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
  png_write_info(png, info);
  if (bitDepth == 16) png_set_swap(png);   // rows below are in the machine's byte order
  if (bitDepth < 8) png_set_packing(png);  // rows below hold one pixel a byte

  const int bytesPerSample = bitDepth == 16 ? 2 : 1;
  std::vector<std::vector<png_byte>> rows(kHeight, std::vector<png_byte>(kWidth * channels * 2, 0));
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgba p = Stored(kind, PixelAt(x, y));
      int samples[4] = {p.r, p.g, p.b, p.a};
      if (colourType == PNG_COLOR_TYPE_PALETTE) samples[0] = (x + y) % 4;
      if (channels <= 2) samples[1] = p.a;  // grey, then its alpha
      for (int c = 0; c < channels; ++c) {
        int value = colourType == PNG_COLOR_TYPE_PALETTE ? samples[c] : samples[c] * scale;
        png_byte* at = rows[y].data() + (x * channels + c) * bytesPerSample;
        if (bytesPerSample == 2) {
          const uint16_t wide = uint16_t(value);
          std::memcpy(at, &wide, 2);
        } else {
          *at = png_byte(value);
        }
      }
    }
    rowPointers.push_back(rows[y].data());
  }
  png_write_image(png, rowPointers.data());  // handles the interlace passes itself
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// A JPEG of one colour in the colour space given (JCS_GRAYSCALE, JCS_RGB or JCS_CMYK with
// Adobe's inverted samples, as image programs write them), stored as stored (JCS_YCCK for ink
// stored as YCCK), progressive when asked.
bool WriteJpeg(const std::string& path, J_COLOR_SPACE space, const std::vector<int>& samples,
               J_COLOR_SPACE stored, bool progressive) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = int(samples.size());
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (stored != space) jpeg_set_colorspace(&cinfo, stored);
  if (progressive) jpeg_simple_progression(&cinfo);
  std::vector<JSAMPLE> row;
  for (int x = 0; x < kWidth; ++x)
    for (int s : samples) row.push_back(JSAMPLE(s));
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(file) == 0;
}

class PictureKinds : public GraphicsTest {
 protected:
  // Draws the sprite on the grey as the picture boxes do and returns what was presented.
  PixelBuffer DrawnOverGrey(const Sprite& sprite) {
    DirectGraphics& g = DirectGraphics::Instance();
    EXPECT_EQ(g.device->BeginScene(), DeviceResult::Ok);
    g.device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, kGrey, 1.0f, 0);
    EXPECT_EQ(g.sprite->Begin(SpriteFlags::AlphaBlend), DeviceResult::Ok);
    g.sprite->Draw(sprite.texture, &sprite.sourceRect, nullptr, nullptr, 0xFFFFFFFF);
    g.sprite->End();
    g.device->EndScene();
    EXPECT_EQ(g.device->Present(&previewWindow), DeviceResult::Ok);
    return previewWindow.Shown();
  }
};

TEST_F(PictureKinds, EveryPngKindKeepsItsPixelsAndAlphaOverTheGrey) {
  struct Case {
    const char* name;
    Kind kind;
    int bitDepth;
    bool interlaced;
  };
  const Case cases[] = {
      {"palette with tRNS", Kind::Palette, 8, false},
      {"palette with tRNS, interlaced", Kind::Palette, 8, true},
      {"palette, 4-bit, with tRNS", Kind::Palette, 4, false},
      {"palette without tRNS", Kind::PaletteOpaque, 8, false},
      {"grey", Kind::Grey, 8, false},
      {"grey, 16-bit", Kind::Grey, 16, false},
      {"grey with tRNS", Kind::GreyTrns, 8, false},
      {"grey with tRNS, 16-bit", Kind::GreyTrns, 16, false},
      {"grey with alpha", Kind::GreyAlpha, 8, false},
      {"grey with alpha, 16-bit", Kind::GreyAlpha, 16, false},
      {"RGB", Kind::Rgb, 8, false},
      {"RGB, 16-bit", Kind::Rgb, 16, false},
      {"RGB with tRNS", Kind::RgbTrns, 8, false},
      {"RGB with tRNS, 16-bit", Kind::RgbTrns, 16, false},
      {"RGB with tRNS, 16-bit, interlaced", Kind::RgbTrns, 16, true},
      {"RGBA", Kind::Rgba, 8, false},
      {"RGBA, 16-bit", Kind::Rgba, 16, false},
      {"RGBA, interlaced", Kind::Rgba, 8, true},
      {"RGBA, 16-bit, interlaced", Kind::Rgba, 16, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = pictures.Path("kind" + std::to_string(n++) + ".png");
    ASSERT_TRUE(WritePng(path, c.kind, c.bitDepth, c.interlaced));
    Sprite sprite;
    ASSERT_EQ(sprite.LoadPicture(path), 1);
    ASSERT_EQ(sprite.sourceRect.right, kWidth);
    ASSERT_EQ(sprite.sourceRect.bottom, kHeight);
    EXPECT_EQ(sprite.imageInfo.ImageFileFormat, PictureFileFormat::Png);
    if (c.kind != Kind::PaletteOpaque && c.kind != Kind::Grey && c.kind != Kind::Rgb) {
      EXPECT_EQ(sprite.imageInfo.Format, TextureFormat::A8R8G8B8);
    }
    // What is learnt without a device is what loading reported; a cut file does not decode.
    const std::string bytes = fixtures::ReadFile(path);
    ASSERT_FALSE(bytes.empty());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    ImageInfo info{};
    ASSERT_TRUE(ReadPictureInfo(data, size_t(bytes.size()), &info));
    EXPECT_EQ(std::memcmp(&info, &sprite.imageInfo, sizeof info), 0);
    EXPECT_FALSE(ReadPictureInfo(data, size_t(bytes.size()) - 20, &info));
    const PixelBuffer shown = DrawnOverGrey(sprite);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        EXPECT_TRUE(PixelNear(shown.Pixel(x, y), OverGrey(Stored(c.kind, PixelAt(x, y)))))
            << x << "," << y;
    EXPECT_EQ(shown.Pixel(kWidth, 0), kGrey);  // nothing past the picture
  }
}

TEST_F(PictureKinds, EveryJpegColourSpaceShowsItsColourOpaque) {
  struct Case {
    const char* name;
    J_COLOR_SPACE space;
    std::vector<int> samples;
    uint32_t expected;
    J_COLOR_SPACE stored;
    bool progressive;
  };
  // CMYK ink (0, 200, 200, 55) is stored inverted: red 255 * 200 / 255, green and blue
  // 55 * 200 / 255.
  const Case cases[] = {
      {"grey", JCS_GRAYSCALE, {180}, 0xFFB4B4B4, JCS_GRAYSCALE, false},
      {"RGB", JCS_RGB, {200, 40, 90}, 0xFFC8285A, JCS_YCbCr, false},
      {"CMYK", JCS_CMYK, {255, 55, 55, 200}, 0xFFC82B2B, JCS_CMYK, false},
      {"YCCK", JCS_CMYK, {255, 55, 55, 200}, 0xFFC82B2B, JCS_YCCK, false},
      {"grey, progressive", JCS_GRAYSCALE, {180}, 0xFFB4B4B4, JCS_GRAYSCALE, true},
      {"RGB, progressive", JCS_RGB, {200, 40, 90}, 0xFFC8285A, JCS_YCbCr, true},
      {"CMYK, progressive", JCS_CMYK, {255, 55, 55, 200}, 0xFFC82B2B, JCS_CMYK, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = pictures.Path("kind" + std::to_string(n++) + ".jpg");
    ASSERT_TRUE(WriteJpeg(path, c.space, c.samples, c.stored, c.progressive));
    Sprite sprite;
    ASSERT_EQ(sprite.LoadPicture(path), 1);
    EXPECT_EQ(sprite.imageInfo.Format, TextureFormat::X8R8G8B8);
    const PixelBuffer shown = DrawnOverGrey(sprite);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {3, 2}})
      EXPECT_TRUE(PixelNear(shown.Pixel(x, y), c.expected, 3)) << x << "," << y;
  }
}

}  // namespace
