// Drawing, presenting and resetting on the software device, through the shared device and
// sprite batcher as the views use them.
#include <limits>

#include "fixtures.h"
#include "graphics/sprite.h"

namespace {

constexpr uint32_t kGrey = 0xFF646464;

// DrawFrame and Load check with ASSERT macros, which leave only the helper itself: after one
// fails, the test goes on, so the first failure reported is the one to read.
class SoftwareDeviceTest : public GraphicsTest {
 protected:
  // One view frame: grey, then the sprite (if any) with the given filters and transform.
  void DrawFrame(const Sprite* picture, Window* target, uint32_t filter = TextureFilter::Point,
                 const Matrix& transform = MatrixIdentity(),
                 uint32_t flags = SpriteFlags::AlphaBlend, uint32_t color = 0xFFFFFFFF) {
    DirectGraphics& g = DirectGraphics::Instance();
    ASSERT_EQ(g.device->BeginScene(), DeviceResult::Ok);
    ASSERT_EQ(g.device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, kGrey, 1, 0),
              DeviceResult::Ok);
    ASSERT_EQ(g.sprite->Begin(flags), DeviceResult::Ok);
    // Filters come after Begin, because Begin sets linear filtering itself. Set before it, a
    // request for point sampling would be lost and the exact pixel checks would see mixed texels.
    g.device->SetSamplerState(0, SamplerState::MinFilter, filter);
    g.device->SetSamplerState(0, SamplerState::MagFilter, filter);
    g.SetSpriteTransform(transform);
    if (picture) {
      EXPECT_EQ(g.sprite->Draw(picture->texture, &picture->sourceRect, nullptr, nullptr, color),
                DeviceResult::Ok);
    }
    ASSERT_EQ(g.sprite->End(), DeviceResult::Ok);
    ASSERT_EQ(g.device->EndScene(), DeviceResult::Ok);
    ASSERT_EQ(g.device->Present(target), DeviceResult::Ok);
  }

  void Load(Sprite& sprite, const std::string& name, const TestPicture& picture) {
    ASSERT_EQ(sprite.LoadPicture(pictures.Write(name, picture)), 1);
  }
};

TestPicture Texels3() {
  // Opaque red, half-transparent blue, fully transparent white.
  return PictureOf(3, 1, [](int x, int) {
    return x == 0 ? 0xFFFF0000u : x == 1 ? 0x800000FFu : 0x00FFFFFFu;
  });
}

// The tint multiplies the texel before it is blended. With 0x80FFFFFF the opaque red gets alpha
// 128, so red is 128 + 100 * 127 / 255 = 178 (0xB2) and green and blue are 50 (0x32). The
// half-transparent blue drops to alpha 64: blue is 64 + 100 * 191 / 255 = 139 (0x8B), the others
// 75 (0x4B). A red tint takes the blue away but not the alpha, so 50 of the grey is left.
TEST_F(SoftwareDeviceTest, SpriteBlendsOverTheGreyByAlpha) {
  Sprite sprite;
  ASSERT_EQ(sprite.LoadPicture(pictures.Write("t.png", Texels3())), 1);
  struct Case {
    const char* what;
    uint32_t flags, color;
    uint32_t expected[4];  // x = 0, 1, 2 and the grey right of the picture
  };
  // Half blue over grey: 0x80 of 255 plus 0x7F/0xFF of 100.
  const Case cases[] = {
      {"alpha blend", SpriteFlags::AlphaBlend, 0xFFFFFFFF, {0xFFFF0000, 0xFF3232B2, kGrey, kGrey}},
      {"half-transparent tint",
       SpriteFlags::AlphaBlend,
       0x80FFFFFF,
       {0xFFB23232, 0xFF4B4B8B, kGrey, kGrey}},
      {"red tint", SpriteFlags::AlphaBlend, 0xFFFF0000, {0xFFFF0000, 0xFF323232, kGrey, kGrey}},
      // Without blending the colour replaces the target; a fully clear texel keeps no colour.
      {"no blending", 0, 0xFFFFFFFF, {0xFFFF0000, 0xFF0000FF, 0xFF000000, kGrey}},
      {"no blending ignores the colour's alpha",
       0,
       0x80FFFFFF,
       {0xFFFF0000, 0xFF0000FF, 0xFF000000, kGrey}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawFrame(&sprite, &previewWindow, TextureFilter::Point, MatrixIdentity(), c.flags, c.color);
    const PixelBuffer& shown = previewWindow.Shown();
    ASSERT_EQ(Size(shown), Size(200, 150));
    // The products are rounded, so a channel may be off by 2. Pixel 3 is right of the picture and
    // has to stay grey even without blending, as the source rectangle is only 3 wide.
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(PixelNear(shown.Pixel(x, 0), c.expected[x], 2)) << x;
    EXPECT_EQ(shown.Pixel(0, 1), kGrey);
    EXPECT_EQ(shown.Pixel(199, 149), kGrey);
  }
}

TEST_F(SoftwareDeviceTest, ThePaddingOfAPictureTextureDrawsAsTransparentBlack) {
  Sprite sprite;
  Load(sprite, "t.png", Texels3());  // 3 x 1 in a 4 x 1 texture: texel 3 is padding
  ASSERT_EQ(sprite.texture->Width(), 4u);
  DirectGraphics& g = DirectGraphics::Instance();
  // DrawFrame would pass the sprite's source rectangle, which stops at the picture's 3 texels, so
  // the calls are made here with a null rectangle to reach the padding.
  for (uint32_t flags : {uint32_t(SpriteFlags::AlphaBlend), uint32_t(0)}) {
    ASSERT_EQ(g.device->BeginScene(), DeviceResult::Ok);
    g.device->Clear(0, nullptr, ClearFlags::Target, kGrey, 1, 0);
    ASSERT_EQ(g.sprite->Begin(flags), DeviceResult::Ok);
    g.device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
    g.device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
    g.sprite->Draw(sprite.texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);  // the whole texture
    g.sprite->End();
    g.device->EndScene();
    g.device->Present(&previewWindow);
    // Blended, the padding leaves the grey; replacing, it writes black.
    EXPECT_EQ(previewWindow.Shown().Pixel(3, 0), flags ? kGrey : 0xFF000000u) << flags;
    EXPECT_EQ(previewWindow.Shown().Pixel(4, 0), kGrey);
  }
}

TEST_F(SoftwareDeviceTest, LargePictureIsCutAtTheBackBuffer) {
  Sprite big;
  Load(big, "big.png", PositionPicture(300, 200));
  DrawFrame(&big, &previewWindow);
  const PixelBuffer& shown = previewWindow.Shown();
  ASSERT_EQ(Size(shown), Size(200, 150));
  // PositionPicture keeps x in red and y in green over a blue of 0x40, so a pixel tells where it
  // came from: 0xC7 and 0x95 are 199 and 149.
  EXPECT_EQ(shown.Pixel(0, 0), 0xFF000040u);
  EXPECT_EQ(shown.Pixel(199, 149), 0xFFC79540u);  // picture pixel (199, 149)
  Sprite small;
  Load(small, "small.png", PositionPicture(64, 32));
  DrawFrame(&small, &previewWindow);
  EXPECT_EQ(previewWindow.Shown().Pixel(63, 31), 0xFF3F1F40u);
  EXPECT_EQ(previewWindow.Shown().Pixel(64, 0), kGrey);
  EXPECT_EQ(previewWindow.Shown().Pixel(0, 32), kGrey);
}

TEST_F(SoftwareDeviceTest, PresentScalesTheBackBufferToTheTarget) {
  // Left half red, right half blue, drawn with rectangle clears.
  RenderDevice* device = DirectGraphics::Instance().device;
  const Rect left{0, 0, 100, 150}, right{100, 0, 200, 150};
  ASSERT_EQ(device->Clear(1, &left, ClearFlags::Target, 0xFFFF0000, 1, 0), DeviceResult::Ok);
  ASSERT_EQ(device->Clear(1, &right, ClearFlags::Target, 0x000000FF, 1, 0), DeviceResult::Ok);
  OffscreenWindow step(100, 75, 2, 2);  // with a one-pixel edge: the client area counts
  OffscreenWindow same(200, 150);
  ASSERT_EQ(device->Present(&step), DeviceResult::Ok);
  ASSERT_EQ(device->Present(&same), DeviceResult::Ok);
  const PixelBuffer& half = step.Shown();
  ASSERT_EQ(Size(half), Size(100, 75));
  EXPECT_EQ(half.Pixel(0, 0), 0xFFFF0000u);
  // At half size, target column 48 covers source columns 96 and 97, and 51 covers 102 and 103.
  // Columns 49 and 50 next to the edge are left out, since scaling may mix the colours there.
  EXPECT_EQ(half.Pixel(48, 74), 0xFFFF0000u);
  EXPECT_EQ(half.Pixel(51, 0), 0xFF0000FFu);  // the clear's alpha is not kept
  EXPECT_EQ(half.Pixel(99, 74), 0xFF0000FFu);
  EXPECT_EQ(same.Shown().Pixel(99, 0), 0xFFFF0000u);
  EXPECT_EQ(same.Shown().Pixel(100, 0), 0xFF0000FFu);
  // No destination: the device's own window.
  ASSERT_EQ(device->Present(nullptr), DeviceResult::Ok);
  // The two presents above went to windows of their own, so only the one without a destination
  // counts here.
  EXPECT_EQ(previewWindow.ShowCount(), 1);
}

TEST_F(SoftwareDeviceTest, SamplerFiltersDecideScaledSampling) {
  Sprite sprite;
  Load(sprite, "bw.png",
       PictureOf(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; }));
  // Scaled by 4, the 2 x 1 picture covers 8 x 4 pixels: columns 0 to 3 are the black texel, 4 to 7
  // the white one, and row 2 is inside.
  Matrix fourTimes = MatrixIdentity();
  fourTimes.m[0][0] = fourTimes.m[1][1] = 4;
  DrawFrame(&sprite, &previewWindow, TextureFilter::Point, fourTimes);
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(previewWindow.Shown().Pixel(x, 2), x < 4 ? 0xFF000000u : 0xFFFFFFFFu) << x;
  EXPECT_EQ(previewWindow.Shown().Pixel(8, 2), kGrey);
  DrawFrame(&sprite, &previewWindow, TextureFilter::Linear, fourTimes);
  // Column 4 is where the texels meet, between their centres at 0.5 and 1.5. Linear sampling mixes
  // them there, while point sampling gives pure white; the wide bounds accept any clear mix. One
  // channel is enough for a grey.
  const uint32_t middle = previewWindow.Shown().Pixel(4, 2) & 0xFF;
  EXPECT_GT(middle, 0x10u);
  EXPECT_LT(middle, 0xF0u);
  // Begin itself chooses linear; exact pixels need point set after it.
  DirectGraphics& g = DirectGraphics::Instance();
  // Point is set first so that the linear read back can only come from Begin.
  g.device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
  ASSERT_EQ(g.sprite->Begin(SpriteFlags::AlphaBlend), DeviceResult::Ok);
  EXPECT_EQ(g.device->GetSamplerState(0, SamplerState::MinFilter), TextureFilter::Linear);
  g.sprite->End();
}

// Transforms a caller may compute badly: far off, folded flat, or not numbers at all. Each
// draws nothing and leaves the back buffer as it was.
TEST_F(SoftwareDeviceTest, TransformsThatPlaceNothingDrawNothing) {
  Sprite sprite;
  Load(sprite, "p.png", PositionPicture(10, 10));
  Matrix far = MatrixIdentity();
  // Row 3 of the matrix is the translation. 1e20 is an ordinary finite float but far more than an
  // int can hold.
  far.m[3][0] = 1e20f;
  far.m[3][1] = -1e20f;
  Matrix flat = MatrixIdentity();
  // A zero height scale folds the 10 x 10 picture to 20 x 0 pixels, and such a matrix has no
  // inverse to map pixels back to texels.
  flat.m[1][1] = 0;
  flat.m[0][0] = 2;
  Matrix notANumber = MatrixIdentity();
  notANumber.m[0][0] = 2;
  // Comparisons with NaN are false, so a test of the form x > right does not sort it out the way
  // it does a far position.
  notANumber.m[3][0] = std::numeric_limits<float>::quiet_NaN();
  for (const Matrix* m : {&far, &flat, &notANumber}) {
    DrawFrame(&sprite, &previewWindow, TextureFilter::Linear, *m);
    const PixelBuffer& shown = previewWindow.Shown();
    int drawn = 0;
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) drawn += shown.Pixel(x, y) != kGrey;
    EXPECT_EQ(drawn, 0) << (m == &far ? "far" : m == &flat ? "flat" : "NaN");
  }
}

TEST_F(SoftwareDeviceTest, SpriteTransformAndPositionPlaceThePicture) {
  Sprite sprite;
  Load(sprite, "p.png", PositionPicture(10, 10));
  Matrix moved = MatrixIdentity();
  moved.m[3][0] = 20;
  moved.m[3][1] = 30;
  DrawFrame(&sprite, &previewWindow, TextureFilter::Point, moved);
  EXPECT_EQ(previewWindow.Shown().Pixel(19, 30), kGrey);
  EXPECT_EQ(previewWindow.Shown().Pixel(20, 30), 0xFF000040u);
  EXPECT_EQ(previewWindow.Shown().Pixel(29, 39), 0xFF090940u);

  // The second draw adds to the frame already presented: nothing is cleared, so the grey at (100,
  // 100) is still that frame's.
  DirectGraphics& g = DirectGraphics::Instance();
  ASSERT_EQ(g.sprite->Begin(SpriteFlags::AlphaBlend), DeviceResult::Ok);
  g.SetSpriteTransform(MatrixIdentity());
  // The centre is taken off the position: texel (5, 5) lands at 100 - 5 = 95, so the picture's
  // last texel (9, 9) is at 99 and the padding begins at 100.
  const Vec3 center{5, 5, 0}, position{100, 100, 0};
  const Rect beyond{5, 5, 40, 40};  // reaches past the 16 x 16 texture
  EXPECT_EQ(g.sprite->Draw(sprite.texture, &beyond, &center, &position, 0xFFFFFFFF),
            DeviceResult::Ok);
  g.sprite->End();
  ASSERT_EQ(g.device->Present(&previewWindow), DeviceResult::Ok);
  EXPECT_EQ(previewWindow.Shown().Pixel(95, 95), 0xFF050540u);  // texel (5, 5) at position - center
  EXPECT_EQ(previewWindow.Shown().Pixel(99, 99), 0xFF090940u);
  EXPECT_EQ(previewWindow.Shown().Pixel(100, 100), kGrey);  // transparent texels of the padding
}

TEST_F(SoftwareDeviceTest, MisuseIsRefusedWithoutDrawing) {
  DirectGraphics& g = DirectGraphics::Instance();
  Sprite sprite;
  Load(sprite, "p.png", PositionPicture(4, 4));
  EXPECT_EQ(g.sprite->Draw(sprite.texture, nullptr, nullptr, nullptr, 0xFFFFFFFF),
            DeviceResult::InvalidCall);  // outside Begin
  EXPECT_EQ(g.sprite->End(), DeviceResult::InvalidCall);
  ASSERT_EQ(g.sprite->Begin(0), DeviceResult::Ok);
  EXPECT_EQ(g.sprite->Begin(0), DeviceResult::InvalidCall);
  // Made inside a batch, so that what is wrong with the call is the null texture.
  EXPECT_EQ(g.sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF),
            DeviceResult::InvalidCall);
  g.sprite->End();
  EXPECT_EQ(g.device->EndScene(), DeviceResult::InvalidCall);
  ASSERT_EQ(g.device->BeginScene(), DeviceResult::Ok);
  EXPECT_EQ(g.device->BeginScene(), DeviceResult::InvalidCall);
  // A count of 2 without rectangles contradicts itself; a count of 0 with null clears the whole
  // target, as in DrawFrame.
  EXPECT_EQ(g.device->Clear(2, nullptr, ClearFlags::Target, 0, 1, 0), DeviceResult::InvalidCall);
  // Indices run from 0, so the limits themselves are the first values out of range, here and for
  // the light.
  EXPECT_EQ(g.device->SetSamplerState(SoftwareDevice::kSamplers, SamplerState::MinFilter, 0),
            DeviceResult::InvalidCall);
  EXPECT_EQ(g.device->SetLight(kMaxLights, Light{}), DeviceResult::InvalidCall);
}

TEST_F(SoftwareDeviceTest, LostDeviceNeitherDrawsNorPresents) {
  // A lost device refuses even Reset. Being resettable is not enough for drawing either: until a
  // Reset succeeds, Present still reports the loss.
  Device().Lose();
  RenderDevice* device = DirectGraphics::Instance().device;
  EXPECT_EQ(device->BeginScene(), DeviceResult::DeviceLost);
  EXPECT_EQ(device->Present(&previewWindow), DeviceResult::DeviceLost);
  EXPECT_EQ(device->Reset(&DirectGraphics::Instance().presentParameters), DeviceResult::DeviceLost);
  Device().MakeResettable();
  EXPECT_EQ(device->Present(&previewWindow), DeviceResult::DeviceLost);
  EXPECT_EQ(previewWindow.ShowCount(), 0);
}

TEST_F(SoftwareDeviceTest, ResetNeedsTheSpriteGoneAndRestoresInitialStates) {
  DirectGraphics& g = DirectGraphics::Instance();
  Device().MakeResettable();
  // Reset is refused while the sprite batcher exists. The refusal is not final: the same call
  // succeeds once the batcher is released.
  EXPECT_EQ(g.device->Reset(&g.presentParameters), DeviceResult::InvalidCall);
  ReleaseAndClear(g.sprite);
  EXPECT_EQ(g.device->Reset(&g.presentParameters), DeviceResult::Ok);
  EXPECT_EQ(g.device->TestCooperativeLevel(), DeviceResult::Ok);
  EXPECT_EQ(g.device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(g.device->GetSamplerState(0, SamplerState::MinFilter), TextureFilter::Point);
  EXPECT_EQ(Size(Device().BackBuffer()), Size(200, 150));
}

}  // namespace
