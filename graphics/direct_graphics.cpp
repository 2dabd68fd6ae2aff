/*
 * Creates the process's device and keeps it usable. InitDevice gets a factory from the device
 * system, fills presentParameters, sizes the window, tries the kinds of device in turn and then
 * makes the sprite batcher. RecoverDevice resets a lost device with those same parameters, so they
 * must stay as InitDevice left them. Recovery sets the fixed states itself, but InitDevice does
 * not: after a creation SetDefaultStates needs a call of its own.
 */
#include "graphics/direct_graphics.h"

#include <cstring>

#include "platform/modal.h"
#include "resources/texts.h"

DirectGraphics& DirectGraphics::Instance() {
  static DirectGraphics graphics;
  return graphics;
}

DirectGraphics::~DirectGraphics() { Shutdown(); }

void DirectGraphics::SetDeviceSystem(DeviceSystem* system) { system_ = system; }

int DirectGraphics::InitDevice(Window* window, int width, int height) {
  Shutdown();
  DeviceSystem& system = system_ ? *system_ : SoftwareDeviceSystem();
  factory = system.CreateFactory();
  if (!factory) return 0;
  DisplayMode mode{};
  if (Failed(factory->GetAdapterDisplayMode(0, &mode))) return 0;

  presentParameters = PresentParameters{};
  presentParameters.BackBufferFormat = mode.Format;
  presentParameters.BackBufferCount = 1;
  presentParameters.SwapEffect = SwapEffect::Discard;
  presentParameters.DeviceWindow = window;
  presentParameters.Windowed = 1;
  presentParameters.EnableAutoDepthStencil = 1;
  presentParameters.AutoDepthStencilFormat = TextureFormat::D24S8;
  presentParameters.PresentationInterval = PresentInterval::Immediate;

  // Comes before the device is created: no back buffer size is set above, and CreateDevice
  // completes a zero size from the window's client area.
  FitClientArea(window, width, height);

  struct Attempt {
    DeviceType type;
    uint32_t flags;
  };
  // In order of preference: the first attempt that succeeds ends the loop, so the reference device
  // is reached only when both hardware attempts failed.
  static constexpr Attempt kAttempts[] = {
      {DeviceType::Hardware, CreateFlags::HardwareVertexProcessing | CreateFlags::Multithreaded},
      {DeviceType::Hardware, CreateFlags::SoftwareVertexProcessing | CreateFlags::Multithreaded},
      {DeviceType::Reference, CreateFlags::SoftwareVertexProcessing | CreateFlags::Multithreaded},
  };
  for (const Attempt& attempt : kAttempts) {
    if (!Failed(factory->CreateDevice(0, attempt.type, window, attempt.flags, &presentParameters,
                                      &device)))
      break;
    // The test after the loop reads null as "every attempt failed", so nothing a failed call wrote
    // may stay here.
    device = nullptr;
  }
  if (!device) {
    ShowMessage(window, texts::T().d3dInitFailed, texts::T().d3dInit, MbButtons::Ok, MbIcon::Error);
    return 0;
  }
  if (Failed(device->CreateSprite(&sprite))) sprite = nullptr;  // the views cope without one
  deviceLost = 0;
  return 1;
}

void DirectGraphics::FitClientArea(Window* window, int width, int height) {
  if (!window) return;
  const Rect outer = window->GetWindowRect();
  const Rect client = window->GetClientRect();
  // Outer size minus client size is what the frame takes. With an outer size of 816 x 639 and a
  // client area of 800 x 600, asking for 640 x 480 gives a window of 656 x 519.
  window->MoveWindow(outer.left, outer.top, width + outer.Width() - client.Width(),
                     height + outer.Height() - client.Height());
}

void DirectGraphics::SetDefaultStates() {
  if (!device) return;
  RenderDevice& d = *device;
  d.SetRenderState(RenderState::ZEnable, ZBufferType::True);
  d.SetRenderState(RenderState::ZWriteEnable, 1);
  d.SetRenderState(RenderState::StencilEnable, 1);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  // Source alpha weighs the new pixel and its inverse the old one: at alpha 0.25 the result is a
  // quarter new and three quarters old.
  d.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  d.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
  d.SetRenderState(RenderState::NormalizeNormals, 1);
  d.SetRenderState(RenderState::ShadeMode, ShadeMode::Gouraud);
  d.SetRenderState(RenderState::CullMode, CullMode::CounterClockwise);
  d.SetRenderState(RenderState::Lighting, 0);
  // Alpha and colour are both texture times diffuse, so an opaque white diffuse colour shows the
  // texture unchanged.
  d.SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
  d.SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
  d.SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
  d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
  d.SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
  d.SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
  for (uint32_t sampler : {0u, 1u}) {
    d.SetSamplerState(sampler, SamplerState::MinFilter, TextureFilter::Linear);
    d.SetSamplerState(sampler, SamplerState::MagFilter, TextureFilter::Linear);
    d.SetSamplerState(sampler, SamplerState::MipFilter, TextureFilter::Linear);
  }
  d.SetSamplerState(0, SamplerState::AddressU, TextureAddress::Wrap);
  d.SetSamplerState(0, SamplerState::AddressV, TextureAddress::Wrap);
  const float zeroBias = 0.0f;
  uint32_t biasBits;
  // The state is passed as a 32-bit integer, so the float's bits are copied; a cast would convert
  // the number, which differs for any bias other than zero.
  std::memcpy(&biasBits, &zeroBias, sizeof biasBits);
  d.SetSamplerState(0, SamplerState::MipMapLodBias, biasBits);
}

int DirectGraphics::RecoverDevice() {
  if (!device) return 0;  // nothing to bring back; the views draw nothing without a device
  const int level = device->TestCooperativeLevel();
  if (level == DeviceResult::Ok) return 0;
  // Still lost means that a reset cannot work yet, so the caller is told to ask again;
  // DeviceNotReset alone leads on to the reset below.
  if (level == DeviceResult::DeviceLost) return 1;
  if (level != DeviceResult::DeviceNotReset) return 0;
  // Given up before the reset and made anew after it, so sprite is null for as long as resets
  // fail.
  ReleaseAndClear(sprite);
  // Any failed reset leaves the device unusable and without its sprite batcher, so it
  // counts as still lost and the next tick tries again, whatever the result.
  if (Failed(device->Reset(&presentParameters))) return 1;
  if (Failed(device->CreateSprite(&sprite))) sprite = nullptr;
  // This turns lighting off again, so a light in use before the reset needs another
  // SetDirectionalLight.
  SetDefaultStates();
  return 0;
}

void DirectGraphics::Shutdown() {
  ReleaseAndClear(device);
  ReleaseAndClear(factory);
  ReleaseAndClear(sprite);
}

// The light is kept in the member even without a device, but no other method here passes it on to
// one. Call this after SetDefaultStates, which would switch the lighting off again.
void DirectGraphics::SetDirectionalLight(int index, const Vec3& direction, const Color& diffuse,
                                         const Color& ambient, const Color& specular) {
  light = Light{};
  light.Type = LightType::Directional;
  light.Diffuse = diffuse;
  light.Specular = specular;
  light.Ambient = ambient;
  light.Direction = Vec3Normalize(direction);
  if (!device) return;
  device->SetLight(uint32_t(index), light);
  device->LightEnable(uint32_t(index), 1);
  device->SetRenderState(RenderState::Lighting, 1);
  device->SetRenderState(RenderState::SpecularEnable, 1);
}

void DirectGraphics::SetSpriteTransform(const Matrix& m) {
  if (sprite) sprite->SetTransform(m);
}
