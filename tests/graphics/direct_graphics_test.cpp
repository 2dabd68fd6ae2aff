/*
 * Checks how DirectGraphics brings up a device, sets its states and light, and gets it back after
 * a loss. The test device system scripts the answers to creation and reset, and its device records
 * the calls it receives, so a test can compare results and the exact order of calls. The
 * InitDevice tests start without a device and build one themselves, while the later ones mostly
 * begin with the device that the shared graphics fixture provides. DirectGraphics is a singleton,
 * so state left in it would reach the next test; the fixture here shuts it down and unplugs the
 * test system.
 */
#include "graphics/direct_graphics.h"

#include <cstring>

#include "fixtures.h"
#include "graphics/sprite.h"
#include "platform/headless_modal_host.h"
#include "resources/texts.h"

namespace {

// Recorded calls hold plain numbers; the cast turns an enumerator into one even where its enum
// does not convert by itself.
uint32_t U(auto value) { return static_cast<uint32_t>(value); }

// SetDefaultStates as the device must see it, in order.
std::vector<DeviceCall> DefaultStateCalls() {
  const auto rs = [](RenderState s, uint32_t v) { return DeviceCall{"SetRenderState", U(s), v}; };
  const auto ts = [](TextureStageState s, uint32_t v) {
    // The zero is the texture stage: the default states touch stage 0 only, while the samplers
    // below are set for both 0 and 1.
    return DeviceCall{"SetTextureStageState", 0, U(s), v};
  };
  const auto ss = [](uint32_t sampler, SamplerState s, uint32_t v) {
    return DeviceCall{"SetSamplerState", sampler, U(s), v};
  };
  // The comparison goes element by element, so moving a line here or in SetDefaultStates fails the
  // test even when the final states agree. A state added there needs its entry at the same place
  // here.
  return {
      rs(RenderState::ZEnable, ZBufferType::True),
      rs(RenderState::ZWriteEnable, 1),
      rs(RenderState::StencilEnable, 1),
      rs(RenderState::AlphaBlendEnable, 1),
      rs(RenderState::SrcBlend, Blend::SrcAlpha),
      rs(RenderState::DestBlend, Blend::InvSrcAlpha),
      rs(RenderState::NormalizeNormals, 1),
      rs(RenderState::ShadeMode, ShadeMode::Gouraud),
      rs(RenderState::CullMode, CullMode::CounterClockwise),
      rs(RenderState::Lighting, 0),
      ts(TextureStageState::AlphaOp, TextureOp::Modulate),
      ts(TextureStageState::AlphaArg1, TextureArg::Texture),
      ts(TextureStageState::AlphaArg2, TextureArg::Diffuse),
      ts(TextureStageState::ColorOp, TextureOp::Modulate),
      ts(TextureStageState::ColorArg1, TextureArg::Texture),
      ts(TextureStageState::ColorArg2, TextureArg::Diffuse),
      ss(0, SamplerState::MinFilter, TextureFilter::Linear),
      ss(0, SamplerState::MagFilter, TextureFilter::Linear),
      ss(0, SamplerState::MipFilter, TextureFilter::Linear),
      ss(1, SamplerState::MinFilter, TextureFilter::Linear),
      ss(1, SamplerState::MagFilter, TextureFilter::Linear),
      ss(1, SamplerState::MipFilter, TextureFilter::Linear),
      ss(0, SamplerState::AddressU, TextureAddress::Wrap),
      ss(0, SamplerState::AddressV, TextureAddress::Wrap),
      ss(0, SamplerState::MipMapLodBias, 0),  // the bits of 0.0f
  };
}

// The first list is taken by value and grown, so the caller's own stays as it was.
std::vector<DeviceCall> Concat(std::vector<DeviceCall> a, const std::vector<DeviceCall>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// InitDevice outcomes, each on a fresh singleton state.
class InitDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { DirectGraphics::Instance().SetDeviceSystem(&system); }
  void TearDown() override {
    // The device goes while the system that made it is still plugged in; only then is the
    // singleton's pointer to that system, a member of this fixture, cleared.
    DirectGraphics::Instance().Shutdown();
    DirectGraphics::Instance().SetDeviceSystem(nullptr);
  }
  TestDeviceSystem system;
  HeadlessModalHost modal;
  // Declared after the host it points to, so it is destroyed first and no message can go to a host
  // that is gone.
  ScopedModalHost modalScope{&modal};
};

TEST_F(InitDeviceTest, CreatesAWindowedDeviceOnTheFittedWindow) {
  OffscreenWindow window(50, 40, 8, 27);  // borders and caption: 8 x 27
  DirectGraphics& g = DirectGraphics::Instance();
  // Set beforehand to show that a successful start clears it.
  g.deviceLost = 1;
  ASSERT_EQ(g.InitDevice(&window, 200, 150), 1);
  // The outer size is the client size plus the frame: 200 + 8 = 208 wide and 150 + 27 = 177 high,
  // whatever size the window had before.
  EXPECT_EQ(window.GetWindowRect().Width(), 208);
  EXPECT_EQ(window.GetWindowRect().Height(), 177);
  EXPECT_EQ(window.GetClientRect().Width(), 200);
  ASSERT_NE(g.device, nullptr);
  EXPECT_NE(g.factory, nullptr);
  EXPECT_NE(g.sprite, nullptr);
  EXPECT_EQ(g.deviceLost, 0);
  const PresentParameters& p = g.presentParameters;
  EXPECT_EQ(p.DeviceWindow, &window);
  EXPECT_EQ(p.Windowed, 1);
  EXPECT_EQ(p.BackBufferCount, 1u);
  EXPECT_EQ(p.BackBufferFormat, TextureFormat::X8R8G8B8);
  EXPECT_EQ(p.SwapEffect, SwapEffect::Discard);
  EXPECT_EQ(p.EnableAutoDepthStencil, 1);
  EXPECT_EQ(p.AutoDepthStencilFormat, TextureFormat::D24S8);
  EXPECT_EQ(p.PresentationInterval, PresentInterval::Immediate);
  // The back buffer has the size of the client area, not of the window with its frame.
  EXPECT_EQ(system.lastDevice->BackBuffer().size(), QSize(200, 150));
  // States are a separate step: a caller that wants the defaults has to call SetDefaultStates
  // after InitDevice.
  const std::vector<DeviceCall> onlyTheBatcher = {{"CreateSprite"}};
  EXPECT_EQ(system.lastDevice->calls, onlyTheBatcher) << "InitDevice applies no state";
  EXPECT_TRUE(modal.messages.empty());
}

// Each refusal moves on to the next way of making a device, and the first success ends the search.
// A message appears only after the third refusal.
TEST_F(InitDeviceTest, TriesHardwareThenSoftwareVertexProcessingThenReference) {
  // The two share the bit 0x04 and differ in 0x40 against 0x20, so only the vertex processing
  // changes between the first and second attempt.
  constexpr uint32_t kHw = 0x44, kSw = 0x24;
  struct Case {
    std::vector<int> results;
    int expected;
    std::vector<std::pair<DeviceType, uint32_t>> attempts;
  };
  const int fail = DeviceResult::InvalidCall;
  // The results are used up one per attempt, and an attempt past the end of the list succeeds.
  // With {fail, fail} the first two are refused and the third, the reference device, comes up;
  // with three failures nothing is left to try and InitDevice returns 0.
  const Case cases[] = {
      {{}, 1, {{DeviceType::Hardware, kHw}}},
      {{fail}, 1, {{DeviceType::Hardware, kHw}, {DeviceType::Hardware, kSw}}},
      {{fail, fail},
       1,
       {{DeviceType::Hardware, kHw}, {DeviceType::Hardware, kSw}, {DeviceType::Reference, kSw}}},
      {{fail, DeviceResult::OutOfVideoMemory, fail},
       0,
       {{DeviceType::Hardware, kHw}, {DeviceType::Hardware, kSw}, {DeviceType::Reference, kSw}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.results.size());
    OffscreenWindow window(200, 150);
    // The system and the message host are shared by all the cases, so what the last one recorded
    // is cleared before the next.
    system.attempts.clear();
    system.createResults.assign(c.results.begin(), c.results.end());
    modal.messages.clear();
    DirectGraphics& g = DirectGraphics::Instance();
    EXPECT_EQ(g.InitDevice(&window, 200, 150), c.expected);
    ASSERT_EQ(system.attempts.size(), c.attempts.size());
    for (size_t i = 0; i < c.attempts.size(); ++i) {
      EXPECT_EQ(system.attempts[i].adapter, 0u);
      EXPECT_EQ(system.attempts[i].type, c.attempts[i].first);
      EXPECT_EQ(system.attempts[i].flags, c.attempts[i].second);
      EXPECT_EQ(system.attempts[i].window, &window);
    }
    if (c.expected == 1) {
      EXPECT_TRUE(modal.messages.empty());
      continue;
    }
    // The size is asserted, not just expected, because the lines below read the first message.
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().d3dInitFailed);
    EXPECT_EQ(modal.messages[0].caption, texts::T().d3dInit);
    EXPECT_EQ(modal.messages[0].icon, MbIcon::Error);
    EXPECT_EQ(modal.messages[0].buttons, MbButtons::Ok);
    EXPECT_EQ(modal.messages[0].owner, &window);
    EXPECT_EQ(g.device, nullptr);
    EXPECT_EQ(g.sprite, nullptr);
    EXPECT_NE(g.factory, nullptr) << "the factory is held until Shutdown";
    // Shutdown has to cope with this half-started state: a factory but no device and no batcher.
    g.Shutdown();
    EXPECT_EQ(g.factory, nullptr);
  }
}

// Both failures come before any device is tried, so there is no attempt on record. They return 0
// without a message, so a caller has only the return value to go by.
TEST_F(InitDeviceTest, NoFactoryOrDisplayModeFailsSilently) {
  OffscreenWindow window(200, 150);
  DirectGraphics& g = DirectGraphics::Instance();
  system.refuseFactory = true;
  EXPECT_EQ(g.InitDevice(&window, 200, 150), 0);
  EXPECT_EQ(g.factory, nullptr);
  // The factory is allowed again so that the second call gets as far as asking for the display
  // mode.
  system.refuseFactory = false;
  system.displayModeResult = DeviceResult::DriverInternalError;
  EXPECT_EQ(g.InitDevice(&window, 200, 150), 0);
  EXPECT_TRUE(system.attempts.empty());
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(g.device, nullptr);
}

TEST_F(InitDeviceTest, SoftwareSystemNeedsNoDisplayAndRefusesNoWindow) {
  DirectGraphics& g = DirectGraphics::Instance();
  // Null takes the recording system away, so InitDevice runs on the software system the program
  // has of its own.
  g.SetDeviceSystem(nullptr);
  OffscreenWindow window(10, 10);
  ASSERT_EQ(g.InitDevice(&window, 200, 150), 1);
  EXPECT_EQ(g.device->TestCooperativeLevel(), DeviceResult::Ok);
  EXPECT_EQ(g.InitDevice(nullptr, 200, 150), 0);  // no window to take the back buffer from
  // The count covers both calls: the good one showed nothing and the one without a window showed a
  // single message.
  EXPECT_EQ(modal.messages.size(), 1u);
}

// A missing batcher is no failure of InitDevice, so code that draws must check the sprite pointer
// even after a result of 1.
TEST_F(InitDeviceTest, WithoutASpriteBatcherTheDeviceStillComesUp) {
  OffscreenWindow window(200, 150);
  DirectGraphics& g = DirectGraphics::Instance();
  // This stays set for the rest of the test, so the batcher is refused again when the device is
  // reset below.
  system.createSpriteResult = DeviceResult::OutOfMemory;
  ASSERT_EQ(g.InitDevice(&window, 200, 150), 1);
  EXPECT_NE(g.device, nullptr);
  EXPECT_EQ(g.sprite, nullptr);
  g.SetSpriteTransform(MatrixIdentity());  // harmless without a batcher
  // The same after a reset whose batcher is refused: the device is usable, the views draw
  // their background only.
  system.lastDevice->MakeResettable();
  // The reset itself worked, so the device counts as recovered although its batcher is missing;
  // only a failed reset gives 1.
  EXPECT_EQ(g.RecoverDevice(), 0);
  EXPECT_EQ(g.sprite, nullptr);
  EXPECT_EQ(g.device->TestCooperativeLevel(), DeviceResult::Ok);
}

TEST(FitClientArea, KeepsTheTopLeftAndSizesTheClientArea) {
  struct Case {
    int frameWidth, frameHeight, outerWidth, outerHeight;
  };
  // One window without a frame, where outer and client size agree, and one with a frame, where 8
  // and 27 are added.
  for (const Case& c : {Case{0, 0, 200, 150}, Case{8, 27, 208, 177}}) {
    OffscreenWindow window(10, 10, c.frameWidth, c.frameHeight);
    // Moved away from the origin first, so that a fit which put the window back at 0, 0 would be
    // noticed.
    window.MoveWindow(5, 7, 10 + c.frameWidth, 10 + c.frameHeight);
    DirectGraphics::Instance().FitClientArea(&window, 200, 150);
    const Rect outer = window.GetWindowRect();
    EXPECT_EQ(outer.left, 5);
    EXPECT_EQ(outer.top, 7);
    EXPECT_EQ(outer.Width(), c.outerWidth);
    EXPECT_EQ(outer.Height(), c.outerHeight);
    EXPECT_EQ(window.GetClientRect().Width(), 200);
    EXPECT_EQ(window.GetClientRect().Height(), 150);
  }
}

using DirectGraphicsTest = GraphicsTest;

TEST_F(DirectGraphicsTest, SetDefaultStatesInItsOrder) {
  DirectGraphics::Instance().SetDefaultStates();
  // The whole record is compared, so this relies on the fixture handing over a device with no
  // calls recorded yet.
  EXPECT_EQ(Device().calls, DefaultStateCalls());
  EXPECT_EQ(Device().GetRenderState(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(Device().GetSamplerState(1, SamplerState::MipFilter), TextureFilter::Linear);
}

// RecoverDevice returns 1 while the device is still lost and 0 when there is nothing to wait for.
// In neither case here may it reset anything or touch the batcher.
TEST_F(DirectGraphicsTest, RecoverDeviceOnAFineOrStillLostDeviceChangesNothing) {
  DirectGraphics& g = DirectGraphics::Instance();
  // Kept to compare the pointer itself: a batcher released and made again would be a needless
  // change.
  SpriteBatch* sprite = g.sprite;
  EXPECT_EQ(g.RecoverDevice(), 0);
  Device().Lose();
  EXPECT_EQ(g.RecoverDevice(), 1);
  EXPECT_EQ(g.RecoverDevice(), 1);
  EXPECT_EQ(g.sprite, sprite);
  EXPECT_TRUE(Device().calls.empty());
  // Any other answer than lost or resettable: nothing to do either.
  Device().SetCooperativeLevel(DeviceResult::DriverInternalError);
  EXPECT_EQ(g.RecoverDevice(), 0);
  EXPECT_EQ(g.sprite, sprite);
  EXPECT_TRUE(Device().calls.empty());
}

TEST_F(DirectGraphicsTest, ResettableDeviceGetsItsSpriteAndStatesBackAndKeepsTextures) {
  DirectGraphics& g = DirectGraphics::Instance();
  const QImage picture = PositionPicture(20, 10);
  Sprite sprite;
  ASSERT_EQ(sprite.LoadPicture(pictures.Write("p.png", picture)), 1);
  Device().MakeResettable();
  EXPECT_EQ(g.RecoverDevice(), 0);
  // The order matters: the reset comes first, then a new batcher on the reset device, then every
  // default state, since a reset puts the states back to the device's own defaults.
  EXPECT_EQ(Device().calls, Concat({{"Reset"}, {"CreateSprite"}}, DefaultStateCalls()));
  ASSERT_NE(g.sprite, nullptr);
  EXPECT_EQ(g.device->TestCooperativeLevel(), DeviceResult::Ok);
  // The recovered device draws the picture loaded before the loss.
  ASSERT_EQ(g.device->BeginScene(), DeviceResult::Ok);
  ASSERT_EQ(g.sprite->Begin(SpriteFlags::AlphaBlend), DeviceResult::Ok);
  // No centre and no position are given, so the picture lands at the origin, and the white colour
  // leaves its pixels as they are.
  ASSERT_EQ(g.sprite->Draw(sprite.texture, &sprite.sourceRect, nullptr, nullptr, 0xFFFFFFFF),
            DeviceResult::Ok);
  g.sprite->End();
  g.device->EndScene();
  ASSERT_EQ(g.device->Present(&previewWindow), DeviceResult::Ok);
  // The last pixel of the 20 by 10 picture, at 19, 9, is right only if the texture survived and
  // was drawn unshifted and at its own size.
  EXPECT_EQ(previewWindow.Shown().pixel(19, 9), picture.pixel(19, 9));
}

TEST_F(DirectGraphicsTest, FailedResetKeepsTheDeviceLostUntilAResetWorks) {
  DirectGraphics& g = DirectGraphics::Instance();
  // The listed results, and one that is not listed: each leaves the device without its
  // batcher, so each counts as still lost.
  for (int result : {int(DeviceResult::DeviceLost), int(DeviceResult::DriverInternalError),
                     int(DeviceResult::InvalidCall), int(DeviceResult::OutOfVideoMemory),
                     int(DeviceResult::OutOfMemory), -12345}) {
    SCOPED_TRACE(result);
    Device().MakeResettable();
    Device().resetResult = result;
    // The result is 1 for each of these codes, so a caller that waits while it gets 1 will try
    // again.
    EXPECT_EQ(g.RecoverDevice(), 1);
    EXPECT_EQ(g.sprite, nullptr);
    // Only the scripted result changes; the device still reports that it can be reset, so the next
    // call tries again and makes a new batcher.
    Device().resetResult = DeviceResult::Ok;
    EXPECT_EQ(g.RecoverDevice(), 0);
    EXPECT_NE(g.sprite, nullptr);
  }
}

TEST_F(DirectGraphicsTest, DirectionalLightIsNormalisedAndSwitchedOn) {
  DirectGraphics& g = DirectGraphics::Instance();
  // The vector 0, -3, 4 has length 5, so the stored direction is 0, -0.6, 0.8.
  g.SetDirectionalLight(0, Vec3{0, -3, 4}, Color{0.9f, 0.9f, 0.9f, 0}, Color{0.2f, 0.2f, 0.2f, 0},
                        Color{0.5f, 0.5f, 0.5f, 0});
  EXPECT_EQ(g.light.Type, LightType::Directional);
  EXPECT_FLOAT_EQ(g.light.Direction.y, -0.6f);
  EXPECT_FLOAT_EQ(g.light.Direction.z, 0.8f);
  EXPECT_FLOAT_EQ(g.light.Diffuse.r, 0.9f);
  EXPECT_FLOAT_EQ(g.light.Ambient.g, 0.2f);
  EXPECT_FLOAT_EQ(g.light.Specular.b, 0.5f);
  EXPECT_EQ(g.light.Range, 0);
  // Setting a light also turns on lighting and specular for the whole device, and the default
  // states have lighting off. A later SetDefaultStates would therefore switch lighting off again.
  const std::vector<DeviceCall> expected = {
      {"SetLight", 0},
      {"LightEnable", 0, 1},
      {"SetRenderState", U(RenderState::Lighting), 1},
      {"SetRenderState", U(RenderState::SpecularEnable), 1},
  };
  EXPECT_EQ(Device().calls, expected);
  ASSERT_NE(Device().GetLight(0), nullptr);
  // Compared byte for byte, so the device must have received the very record kept in the
  // singleton, fields not checked above included.
  EXPECT_EQ(std::memcmp(Device().GetLight(0), &g.light, sizeof(Light)), 0);
  EXPECT_TRUE(Device().IsLightEnabled(0));
}

// After Shutdown the methods below must return without using the null device or batcher.
TEST_F(DirectGraphicsTest, WithoutADeviceNothingReachesOne) {
  DirectGraphics& g = DirectGraphics::Instance();
  g.Shutdown();
  EXPECT_EQ(g.device, nullptr);
  EXPECT_EQ(g.sprite, nullptr);
  EXPECT_EQ(g.factory, nullptr);
  g.Shutdown();  // twice is harmless
  g.deviceLost = 1;
  // With the flag set but no device there is nothing to recover, so the answer is 0 and not "still
  // lost".
  EXPECT_EQ(g.RecoverDevice(), 0);
  g.SetDefaultStates();
  g.SetSpriteTransform(MatrixIdentity());
  g.SetDirectionalLight(1, Vec3{1, 0, 0}, Color{}, Color{}, Color{});
  EXPECT_FLOAT_EQ(g.light.Direction.x, 1.0f);  // the record is kept for the next device
  // Put back by hand, since the singleton would carry the flag into later tests.
  g.deviceLost = 0;
}

}  // namespace
