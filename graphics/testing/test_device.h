// Devices that fail on demand, for tests of the lost-device protocol and of the views: a
// software device that can lose itself and refuse chosen operations, and a device system
// that can refuse the factory, the display mode or chosen creation attempts. Both record
// what they were asked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "graphics/device_system.h"
#include "graphics/software_device.h"

struct DeviceCall {
  std::string op;
  uint32_t a = 0, b = 0, c = 0;
  bool operator==(const DeviceCall&) const = default;
};

class TestDevice : public SoftwareDevice {
 public:
  // The device's status from now on: lost, then lost but resettable (Reset brings it back).
  void Lose() { status_ = DeviceResult::DeviceLost; }
  void MakeResettable() { status_ = DeviceResult::DeviceNotReset; }
  // Any other answer of TestCooperativeLevel (drawing and Present then fail as when lost).
  void SetCooperativeLevel(int result) { status_ = result; }

  // Failures returned instead of doing the operation (Ok: behave normally).
  int beginSceneResult = DeviceResult::Ok;
  int spriteBeginResult = DeviceResult::Ok;
  int resetResult = DeviceResult::Ok;
  int createSpriteResult = DeviceResult::Ok;
  int createTextureResult = DeviceResult::Ok;

  // Every state change, light, transform, scene, clear, present, reset and sprite creation:
  // SetRenderState (state, value), SetTextureStageState and SetSamplerState (stage, type,
  // value), SetLight (index), LightEnable (index, enable), SetTransform (type), Clear (flags,
  // colour), BeginScene, EndScene, Present, Reset, CreateSprite.
  std::vector<DeviceCall> calls;

  int Reset(PresentParameters* parameters) override;
  int BeginScene() override;
  int EndScene() override;
  int Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
            uint32_t stencil) override;
  int Present(Window* destination) override;
  int SetRenderState(RenderState state, uint32_t value) override;
  int SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) override;
  int SetSamplerState(uint32_t sampler, SamplerState type, uint32_t value) override;
  int SetLight(uint32_t index, const Light& light) override;
  int LightEnable(uint32_t index, int32_t enable) override;
  int SetTransform(TransformType type, const Matrix& matrix) override;
  int CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                    TextureFormat format, TexturePool pool, Texture** texture) override;
  int CreateSprite(SpriteBatch** sprite) override;

 protected:
  int SpriteBeginResult() override { return spriteBeginResult; }
};

class TestDeviceSystem : public DeviceSystem {
 public:
  struct Attempt {
    uint32_t adapter;
    DeviceType type;
    uint32_t flags;
    Window* window;
  };

  bool refuseFactory = false;
  int displayModeResult = DeviceResult::Ok;
  // The result of each CreateDevice in turn; once empty, devices are made.
  std::deque<int> createResults;
  // Given to every device made, so that failures at creation time can be asked for.
  int createSpriteResult = DeviceResult::Ok;

  std::vector<Attempt> attempts;
  // The device made last; not a reference, so valid only while someone holds the device.
  TestDevice* lastDevice = nullptr;

  DeviceFactory* CreateFactory() override;
};
