/*
 * Wraps the software device and its factory so that tests can log calls and inject failures. The
 * factory reads its settings from the TestDeviceSystem that made it and writes attempts back
 * there, so the system has to outlive the factory. Where a TestDevice method both records and can
 * fail, it records first, so refused calls are in the log too; calls that are not refused go on to
 * SoftwareDevice. CreateTexture can fail but leaves no record.
 */
#include "graphics/testing/test_device.h"

namespace {

// Converts enums and signed values for the unsigned fields of DeviceCall, where brace
// initialisation would reject the narrowing; -1 is logged as 0xFFFFFFFF.
uint32_t U(auto value) { return static_cast<uint32_t>(value); }

class TestFactory : public DeviceFactory {
 public:
  explicit TestFactory(TestDeviceSystem* system) : system_(system) {}

  int GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
    // The chosen failure comes before the argument checks, so it is returned whatever adapter is
    // asked for.
    if (Failed(system_->displayModeResult)) return system_->displayModeResult;
    if (adapter != 0 || !mode) return DeviceResult::InvalidCall;
    *mode = DisplayMode{0, 0, 0, TextureFormat::X8R8G8B8};
    return DeviceResult::Ok;
  }

  int CreateDevice(uint32_t adapter, DeviceType type, Window* focusWindow, uint32_t flags,
                   PresentParameters* parameters, RenderDevice** device) override {
    system_->attempts.push_back({adapter, type, flags, focusWindow});
    // Each call uses up one entry. With DeviceLost and then Ok queued, the first call fails, the
    // second takes the Ok and makes a device, and the third finds the queue empty and makes one
    // too.
    if (!system_->createResults.empty()) {
      const int result = system_->createResults.front();
      system_->createResults.pop_front();
      if (Failed(result)) {
        if (device) *device = nullptr;
        return result;
      }
    }
    auto* made = new TestDevice();
    // Copied before the device is handed out, so the failure already holds for the caller's first
    // CreateSprite. Later changes to the system's value do not reach this device.
    made->createSpriteResult = system_->createSpriteResult;
    const int result = InitializeSoftwareDevice(made, focusWindow, parameters, device);
    // After a failed attempt lastDevice still points at the device made before it.
    if (!Failed(result)) system_->lastDevice = made;
    return result;
  }

 private:
  // Not owned. Its fields are read at each call, so a test may change them while the factory is in
  // use.
  TestDeviceSystem* system_;
};

}  // namespace

DeviceFactory* TestDeviceSystem::CreateFactory() {
  return refuseFactory ? nullptr : new TestFactory(this);
}

int TestDevice::Reset(PresentParameters* parameters) {
  calls.push_back({"Reset"});
  // A refused reset does not reach the base class, so a lost device stays lost.
  if (Failed(resetResult)) return resetResult;
  return SoftwareDevice::Reset(parameters);
}

int TestDevice::BeginScene() {
  calls.push_back({"BeginScene"});
  if (Failed(beginSceneResult)) return beginSceneResult;
  return SoftwareDevice::BeginScene();
}

int TestDevice::EndScene() {
  calls.push_back({"EndScene"});
  return SoftwareDevice::EndScene();
}

int TestDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                      uint32_t stencil) {
  // Rectangles, depth and stencil are passed on but not logged, so two clears that differ only in
  // those compare equal.
  calls.push_back({"Clear", flags, color});
  return SoftwareDevice::Clear(count, rects, flags, color, z, stencil);
}

int TestDevice::Present(Window* destination) {
  calls.push_back({"Present"});
  return SoftwareDevice::Present(destination);
}

int TestDevice::SetRenderState(RenderState state, uint32_t value) {
  calls.push_back({"SetRenderState", U(state), value});
  return SoftwareDevice::SetRenderState(state, value);
}

int TestDevice::SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) {
  calls.push_back({"SetTextureStageState", stage, U(type), value});
  return SoftwareDevice::SetTextureStageState(stage, type, value);
}

int TestDevice::SetSamplerState(uint32_t sampler, SamplerState type, uint32_t value) {
  calls.push_back({"SetSamplerState", sampler, U(type), value});
  return SoftwareDevice::SetSamplerState(sampler, type, value);
}

int TestDevice::SetLight(uint32_t index, const Light& light) {
  calls.push_back({"SetLight", index});
  return SoftwareDevice::SetLight(index, light);
}

int TestDevice::LightEnable(uint32_t index, int32_t enable) {
  calls.push_back({"LightEnable", index, U(enable)});
  return SoftwareDevice::LightEnable(index, enable);
}

int TestDevice::SetTransform(TransformType type, const Matrix& matrix) {
  calls.push_back({"SetTransform", U(type)});
  return SoftwareDevice::SetTransform(type, matrix);
}

int TestDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                              TextureFormat format, TexturePool pool, Texture** texture) {
  if (Failed(createTextureResult)) {
    if (texture) *texture = nullptr;
    return createTextureResult;
  }
  return SoftwareDevice::CreateTexture(width, height, levels, usage, format, pool, texture);
}

int TestDevice::CreateSprite(SpriteBatch** sprite) {
  calls.push_back({"CreateSprite"});
  if (Failed(createSpriteResult)) {
    if (sprite) *sprite = nullptr;
    return createSpriteResult;
  }
  return SoftwareDevice::CreateSprite(sprite);
}
