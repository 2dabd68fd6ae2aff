/*
 * Puts pictures through Sprite's loading and compares the resulting texels, source rectangle and
 * picture details with what was written. A test writes a picture through the fixture, LoadPicture
 * decodes it into a texture padded up to powers of two, and the checks read the texture directly,
 * so nothing here is drawn. The tests share the one device in DirectGraphics: loading needs it,
 * while loaded textures stay readable after Shutdown. Textures are reference counted, and a test
 * that creates one directly or adds a reference has to release it.
 */
#include "graphics/sprite.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fixtures.h"
#include "graphics/picture_decoder.h"
#include "graphics/texture_loader.h"
#include "platform/cp932.h"

namespace {

using SpriteTest = GraphicsTest;

TEST_F(SpriteTest, PictureSitsOneToOneAtTheTopLeftOfAPowerOfTwoTexture) {
  struct Case {
    int width, height;
    const char* suffix;
    // Each side is rounded up to a power of two on its own: 300 becomes 512, 257 also 512, 3
    // becomes 4, and a side that already is one, such as 256 or 1, stays.
    uint32_t textureWidth, textureHeight;
  };
  const Case cases[] = {
      {300, 200, "png", 512, 256}, {256, 128, "png", 256, 128}, {1, 1, "png", 1, 1},
      {257, 3, "png", 512, 4},     {300, 200, "jpg", 512, 256}, {256, 128, "jpg", 256, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "." << c.suffix);
    const std::string name =
        std::to_string(c.width) + "x" + std::to_string(c.height) + "." + c.suffix;
    const TestPicture picture = PositionPicture(c.width, c.height);
    Sprite sprite;
    ASSERT_EQ(sprite.LoadPicture(pictures.Write(name, picture)), 1);
    ASSERT_NE(sprite.texture, nullptr);
    EXPECT_EQ(sprite.texture->Width(), c.textureWidth);
    EXPECT_EQ(sprite.texture->Height(), c.textureHeight);
    EXPECT_EQ(sprite.texture->Pool(), TexturePool::Managed);
    EXPECT_EQ(sprite.sourceRect.left, 0);
    EXPECT_EQ(sprite.sourceRect.top, 0);
    EXPECT_EQ(sprite.sourceRect.right, c.width);
    EXPECT_EQ(sprite.sourceRect.bottom, c.height);
    EXPECT_EQ(sprite.imageInfo.Width, uint32_t(c.width));
    EXPECT_EQ(sprite.imageInfo.Height, uint32_t(c.height));
    EXPECT_EQ(sprite.imageInfo.Depth, 1u);
    EXPECT_EQ(sprite.imageInfo.MipLevels, 1u);
    EXPECT_EQ(sprite.imageInfo.ResourceType, ResourceKind::Texture);
    EXPECT_EQ(sprite.imageInfo.Format, TextureFormat::X8R8G8B8);
    EXPECT_EQ(sprite.imageInfo.ImageFileFormat,
              std::string(c.suffix) == "png" ? PictureFileFormat::Png : PictureFileFormat::Jpeg);
    // Corners of the picture keep their pixels (JPEG within its loss), the rest is clear.
    const int tolerance = std::string(c.suffix) == "png" ? 0 : 12;
    for (auto [x, y] : {std::pair{0, 0}, {c.width - 1, c.height - 1}, {c.width / 2, c.height / 3}})
      EXPECT_TRUE(PixelNear(sprite.texture->Texel(x, y), picture.Pixel(x, y), tolerance))
          << x << "," << y;
    // Only a side that was rounded up has padding; for 256 x 128 a texel at x = 256 would be
    // outside the texture.
    if (c.textureWidth > uint32_t(c.width)) {
      EXPECT_EQ(sprite.texture->Texel(c.width, 0), 0u);
    }
    if (c.textureHeight > uint32_t(c.height)) {
      EXPECT_EQ(sprite.texture->Texel(0, c.height), 0u);
    }
    // The last texel is a picture pixel only when both sides fit exactly. In the 300 x 200 case
    // texel (511, 255) is padding and has to be 0.
    EXPECT_EQ(sprite.texture->Texel(c.textureWidth - 1, c.textureHeight - 1),
              c.textureWidth == uint32_t(c.width) && c.textureHeight == uint32_t(c.height)
                  ? sprite.texture->Texel(c.width - 1, c.height - 1)
                  : 0u);
  }
}

TEST_F(SpriteTest, TranslucentPngKeepsItsAlphaPremultiplied) {
  // Stored colours are multiplied by alpha: red 255 * 128 / 255 gives 0x80, so 0x80FF0000 becomes
  // 0x80800000. At alpha 0 the colour 0x123456 vanishes, which keeps hidden colours from bleeding
  // in when texels are mixed.
  const TestPicture picture =
      PictureOf(2, 1, [](int x, int) { return x == 0 ? 0x80FF0000u : 0x00123456u; });
  Sprite sprite;
  ASSERT_EQ(sprite.LoadPicture(pictures.Write("alpha.png", picture)), 1);
  EXPECT_EQ(sprite.imageInfo.Format, TextureFormat::A8R8G8B8);
  EXPECT_EQ(sprite.texture->Format(), TextureFormat::A8R8G8B8);
  EXPECT_TRUE(PixelNear(sprite.texture->Texel(0, 0), 0x80800000u));
  EXPECT_EQ(sprite.texture->Texel(1, 0), 0u);
}

TEST_F(SpriteTest, PremultipliesEveryTranslucentTexelOfWideRows) {
  // Nine texels a row: translucent ones early, late and last in their rows, one row opaque.
  const TestPicture picture = PictureOf(9, 4, [](int x, int y) {
    const uint32_t colour = 0x00FF8040u | uint32_t(x * 16) << 16;
    // Positions 2, 6 and 8 fall into the first four texels, the second four and the single one
    // left over, so a conversion that works in blocks is tried in each part of a row. Row 0 stays
    // opaque.
    if ((y == 1 && x == 2) || (y == 2 && x == 6) || (y == 3 && x == 8)) return 0x80000000u | colour;
    if (y == 3 && x == 0) return 0x00123456u;
    return 0xFF000000u | colour;
  });
  Sprite sprite;
  ASSERT_EQ(sprite.LoadPicture(pictures.Write("rows.png", picture)), 1);
  const TestPicture expected = picture.Premultiplied();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(sprite.texture->Texel(x, y), expected.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(sprite.texture->Texel(0, 3), 0u);
  EXPECT_EQ(sprite.texture->Texel(9, 0), 0u);
}

TEST_F(SpriteTest, PicturesOfHugeTexturesArriveWholeAndClearAround) {
  // Photo-like pictures as pilots hold them, with and without an alpha channel, whose
  // textures span one and two huge pages.
  uint32_t random = 7;
  // At 4 bytes a texel, 1024 x 512 is 2 MB and 2048 x 512 is 4 MB, that is one and two huge pages
  // of 2 MB. A width of 1030 is just over 1024, which forces the larger texture.
  const TestPicture noisy = PictureOf(1030, 480, [&random](int x, int y) {
    // Unsigned arithmetic wraps, so this is a plain generator modulo 2^32, and the fixed seed
    // repeats the same noise in every run. Its top three bits add 0 to 7 to the red.
    random = random * 1664525u + 1013904223u;
    return 0xFF000000u | ((x * 7 + (random >> 29)) & 0xFF) << 16 | (y & 0xFF) << 8 |
           ((x ^ y) & 0xFF);
  });
  struct Case {
    const char* name;
    int width, height;
    uint32_t textureWidth, textureHeight;
  };
  const Case cases[] = {
      {"rgba.png", 640, 480, 1024, 512},
      {"photo.jpg", 640, 480, 1024, 512},
      {"wide.png", 1030, 480, 2048, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = pictures.Write(c.name, noisy.Cropped(c.width, c.height));
    // What the file holds, texel for texel: PNG keeps every pixel; JPEG loses detail, so its
    // pixels are what the decoder gives.
    TestPicture picture = noisy.Cropped(c.width, c.height);
    if (std::string(c.name).ends_with(".jpg")) {
      const std::string bytes = fixtures::ReadFile(file);
      const DecodedPixels decoded =
          DecodePicturePixels(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ASSERT_TRUE(decoded.ok());
      picture.pixels = PixelBuffer(decoded.pixels.get(), c.width, c.height, size_t(c.width));
    }
    Sprite sprite;
    ASSERT_EQ(sprite.LoadPicture(file), 1);
    DirectGraphics::Instance().Shutdown();  // managed textures stay whole without their device
    const Texture& texture = *sprite.texture;
    ASSERT_EQ(texture.Width(), c.textureWidth);
    ASSERT_EQ(texture.Height(), c.textureHeight);
    int wrong = 0, notClear = 0;
    for (uint32_t y = 0; y < c.textureHeight; ++y) {
      for (uint32_t x = 0; x < c.textureWidth; ++x) {
        const uint32_t texel = texture.Texel(x, y);
        if (x >= uint32_t(c.width) || y >= uint32_t(c.height))
          notClear += texel != 0;
        else
          wrong += texel != picture.Pixel(int(x), int(y));
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(notClear, 0);
    sprite.Release();
    // The next round loads through the shared device, which was shut down above; without it
    // LoadPicture returns 0.
    ASSERT_EQ(DirectGraphics::Instance().InitDevice(&previewWindow, 200, 150), 1);
  }
}

TEST_F(SpriteTest, NewTexturesAreClearWhateverTheSizeAndOversizedOnesAreRefused) {
  RenderDevice* device = DirectGraphics::Instance().device;
  // A released texture's texels never show through in a later one of the same size.
  for (uint32_t side : {16u, 1024u, 2048u}) {
    SCOPED_TRACE(side);
    // The first round fills its texture with 0xFF bytes and releases it. The second asks for the
    // same size and may get that memory back, so it is the second zero count that shows old texels
    // are gone.
    for (int round = 0; round < 2; ++round) {
      Texture* texture = nullptr;
      ASSERT_EQ(
          device->CreateTexture(side, side, 1, 0, TextureFormat::A8R8G8B8, kPoolManaged, &texture),
          DeviceResult::Ok);
      uint32_t* bits = texture->Bits();
      size_t set = 0;
      // The texels are one block without gaps between rows, so side * side values cover the
      // texture.
      for (size_t i = 0; i < size_t(side) * side; ++i) set += bits[i] != 0;
      EXPECT_EQ(set, 0u);
      std::fill(bits, bits + size_t(side) * side, 0xFFFFFFFFu);
      texture->Release();
    }
  }
  Texture* largest = nullptr;
  ASSERT_EQ(device->CreateTexture(kMaxTextureSize, kMaxTextureSize, 1, 0, TextureFormat::X8R8G8B8,
                                  kPoolManaged, &largest),
            DeviceResult::Ok);
  EXPECT_EQ(largest->Texel(kMaxTextureSize - 1, kMaxTextureSize - 1), 0u);
  largest->Bits()[0] = 0xFF123456u;
  EXPECT_EQ(largest->Texel(0, 0), 0xFF123456u);
  largest->Release();
  // Starts as a pointer that is not null, so the check below proves that a refused call writes
  // null into it. It is never dereferenced.
  Texture* refused = reinterpret_cast<Texture*>(1);
  EXPECT_EQ(device->CreateTexture(kMaxTextureSize + 1, 1, 1, 0, TextureFormat::A8R8G8B8,
                                  kPoolManaged, &refused),
            DeviceResult::InvalidCall);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(device->CreateTexture(1, kMaxTextureSize * 2, 1, 0, TextureFormat::A8R8G8B8,
                                  kPoolManaged, &refused),
            DeviceResult::InvalidCall);
  EXPECT_EQ(device->CreateTexture(0, 1, 1, 0, TextureFormat::A8R8G8B8, kPoolManaged, &refused),
            DeviceResult::InvalidCall);
}

TEST_F(SpriteTest, FailedLoadsLeaveTheSpriteEmpty) {
  const std::string good = pictures.Write("good.png", PositionPicture(8, 8));
  // Opens with the first four bytes of the PNG signature and then goes wrong, so a look at those
  // alone would take it for a PNG.
  const std::string garbage = pictures.WriteBytes("garbage.png", "\x89PNG not really a picture");
  const std::string empty = pictures.WriteBytes("empty.jpg", "");
  std::string whole;
  {
    whole = fixtures::ReadFile(pictures.Write("whole.png", PositionPicture(64, 64)));
    ASSERT_FALSE(whole.empty());
  }
  // The header is at the front and survives the cut; the pixel data is incomplete and the end
  // chunk is missing.
  const std::string truncated = pictures.WriteBytes("cut.png", whole.substr(0, whole.size() / 2));
  struct Case {
    const char* what;
    std::string file;
    // What the device answers to CreateTexture. Only the last case sets a failure, with a file
    // that loads, so there the picture is good and the error comes from the texture.
    int textureResult;
  };
  const Case cases[] = {
      {"missing file", pictures.Path("missing.png"), DeviceResult::Ok},
      {"undecodable", garbage, DeviceResult::Ok},
      {"empty file", empty, DeviceResult::Ok},
      {"truncated", truncated, DeviceResult::Ok},
      {"no video memory", good, DeviceResult::OutOfVideoMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sprite sprite;
    ASSERT_EQ(sprite.LoadPicture(good), 1);  // a failed reload must not keep the old picture
    Device().createTextureResult = c.textureResult;
    EXPECT_EQ(sprite.LoadPicture(c.file), 0);
    Device().createTextureResult = DeviceResult::Ok;
    EXPECT_EQ(sprite.texture, nullptr);
    EXPECT_EQ(sprite.sourceRect.Width(), 0);
    EXPECT_EQ(sprite.imageInfo.Width, 0u);
  }
}

TEST_F(SpriteTest, LoadingWithoutADeviceFails) {
  const std::string file = pictures.Write("p.png", PositionPicture(4, 4));
  // The file is good and written before the shutdown, so the only cause of failure is the absent
  // device.
  DirectGraphics::Instance().Shutdown();
  Sprite sprite;
  EXPECT_EQ(sprite.LoadPicture(file), 0);
  EXPECT_EQ(sprite.texture, nullptr);
}

TEST_F(SpriteTest, ReloadAndReleaseDropTheirTextures) {
  Sprite sprite;
  ASSERT_EQ(sprite.LoadPicture(pictures.Write("a.png", PositionPicture(4, 4))), 1);
  Texture* first = sprite.texture;
  // The extra reference keeps the texture alive, so the new one cannot have the same address and
  // the old pointer stays valid to release. Release returns the references left: 0 means that the
  // sprite had given up its own.
  first->AddRef();  // watch it
  ASSERT_EQ(sprite.LoadPicture(pictures.Write("b.png", PositionPicture(8, 2))), 1);
  EXPECT_NE(sprite.texture, first);
  EXPECT_EQ(sprite.sourceRect.right, 8);
  EXPECT_EQ(first->Release(), 0u) << "the reload kept the first texture";

  Texture* second = sprite.texture;
  second->AddRef();
  // The second call has to find no texture. Were it to release again, it would use up the
  // reference held by the test.
  sprite.Release();
  sprite.Release();
  EXPECT_EQ(sprite.texture, nullptr);
  EXPECT_EQ(second->Release(), 0u);
  Sprite neverLoaded;  // destroyed empty
}

TEST_F(SpriteTest, TextureOutlivesTheDevice) {
  Sprite sprite;
  const TestPicture picture = PositionPicture(3, 3);
  ASSERT_EQ(sprite.LoadPicture(pictures.Write("p.png", picture)), 1);
  DirectGraphics::Instance().Shutdown();
  EXPECT_EQ(sprite.texture->Texel(2, 2), picture.Pixel(2, 2));
  sprite.Release();
  sprite.Release();
  EXPECT_EQ(sprite.texture, nullptr);
}

TEST_F(SpriteTest, CodePage932FileNamesLoad) {
  // In code page 932 the first character is the bytes 0x95 0x5C, and 0x5C is also the backslash.
  // Code that looks for separators byte by byte would cut the name there. The path is converted
  // because LoadPicture takes names in this code page.
  const auto name = cp932::FromNativePath(pictures.Write("表示.png", PositionPicture(5, 6)));
  ASSERT_TRUE(name);
  Sprite sprite;
  EXPECT_EQ(sprite.LoadPicture(*name), 1);
  EXPECT_EQ(sprite.sourceRect.bottom, 6);
}

// A slot's picture is made from the bytes the slot read; it is the picture the file gives, and
// what it reports about the picture is known without a device.
TEST_F(SpriteTest, PictureFromBytesInMemory) {
  for (const char* name : {"m.png", "m.jpg"}) {
    SCOPED_TRACE(name);
    const std::string file = pictures.Write(name, PositionPicture(70, 9));
    const std::string bytes = fixtures::ReadFile(file);
    ASSERT_FALSE(bytes.empty());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    Sprite fromFile, fromBytes;
    ASSERT_EQ(fromFile.LoadPicture(file), 1);
    ASSERT_EQ(fromBytes.LoadPicture(data, size_t(bytes.size())), 1);
    EXPECT_EQ(std::memcmp(&fromBytes.imageInfo, &fromFile.imageInfo, sizeof(ImageInfo)), 0);
    EXPECT_EQ(fromBytes.sourceRect.right, 70);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 128; ++x)
        ASSERT_EQ(fromBytes.texture->Texel(x, y), fromFile.texture->Texel(x, y)) << x << "," << y;

    ImageInfo info{};  // learnt without any device
    ASSERT_TRUE(ReadPictureInfo(data, size_t(bytes.size()), &info));
    EXPECT_EQ(std::memcmp(&info, &fromFile.imageInfo, sizeof(ImageInfo)), 0);
    EXPECT_FALSE(ReadPictureInfo(data, size_t(bytes.size()) / 2, &info));  // cut short
    EXPECT_FALSE(ReadPictureInfo(nullptr, 0, &info));
  }
  Sprite sprite;
  ASSERT_EQ(sprite.LoadPicture(pictures.Write("p.png", PositionPicture(4, 4))), 1);
  EXPECT_EQ(sprite.LoadPicture(nullptr, 0), 0);  // a slot without bytes: empty, no old picture
  EXPECT_EQ(sprite.texture, nullptr);
  EXPECT_EQ(sprite.sourceRect.right, 0);
}

TEST_F(SpriteTest, LoaderParametersBeyondTheEditors) {
  const TestPicture picture =
      PictureOf(4, 4, [](int x, int y) { return x == 0 && y == 0 ? 0xFF00FF00u : 0xFF0000FFu; });
  const std::string file = pictures.Write("p.png", picture);
  RenderDevice* device = DirectGraphics::Instance().device;
  Texture* texture = nullptr;
  ImageInfo info{};
  // An explicit smaller size cuts the picture; the colour key clears its colour.
  ASSERT_EQ(CreateTextureFromFile(device, file, 2, 2, 1, 0, kFormatUnknown, kPoolManaged,
                                  kFilterNone, kFilterNone, 0xFF00FF00u, &info, nullptr, &texture),
            DeviceResult::Ok);
  EXPECT_EQ(texture->Width(), 2u);
  // The picture's details describe the file, 4 wide, and not the 2-wide texture made from it.
  EXPECT_EQ(info.Width, 4u);
  // Pixel (0, 0) is exactly the key colour 0xFF00FF00 and becomes 0; the blue ones are kept.
  EXPECT_EQ(texture->Texel(0, 0), 0u);
  EXPECT_EQ(texture->Texel(1, 1), 0xFF0000FFu);
  texture->Release();
  // A filter stretches the picture over the whole texture.
  ASSERT_EQ(CreateTextureFromFile(device, file, 8, 8, 1, 0, kFormatUnknown, kPoolManaged,
                                  kFilterPoint, kFilterNone, 0, &info, nullptr, &texture),
            DeviceResult::Ok);
  // Stretched from 4 to 8, each pixel covers 2 x 2 texels, so texel (1, 1) still shows the green
  // of pixel (0, 0). A key of 0 leaves the green in place.
  EXPECT_EQ(texture->Texel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(texture->Texel(7, 7), 0xFF0000FFu);
  texture->Release();
}

}  // namespace
