/*
 * Emulates a rendering device with plain arrays of state and one picture in memory. The setters
 * store what they are given, and SoftwareSpriteBatch, a friend, writes texels straight into
 * backBuffer_, which Present hands to a window, stretched through scaled_ when the sizes differ.
 * Construction and Reset share RestoreInitialStates, while Initialize and Reset share
 * MakeBackBuffer, so Initialize must succeed before there is anything to draw on. status_ gates
 * BeginScene, Present and Reset, and liveSprites_, counted by the batches themselves, holds off
 * Reset.
 */
#include "graphics/software_device.h"

#include <algorithm>
#include <new>

#include "graphics/pixel_scale.h"
#include "graphics/software_sprite_batch.h"

namespace {

bool IsColorFormat(TextureFormat format) {
  return format == TextureFormat::A8R8G8B8 || format == TextureFormat::X8R8G8B8;
}

}  // namespace

// With device, focusWindow or parameters null, result keeps its InvalidCall and made is released
// without being initialized. The window filled into parameters stays there even when Initialize
// then fails.
int InitializeSoftwareDevice(SoftwareDevice* made, Window* focusWindow,
                             PresentParameters* parameters, RenderDevice** device) {
  int result = DeviceResult::InvalidCall;
  if (device && focusWindow && parameters) {
    if (!parameters->DeviceWindow) parameters->DeviceWindow = focusWindow;
    result = made->Initialize(parameters);
  }
  if (device) *device = Failed(result) ? nullptr : made;
  // made still carries just its creator's reference here, so this destroys it; *device was nulled
  // first and cannot dangle.
  if (Failed(result)) made->Release();
  return result;
}

// lights_ gets its full size before the body runs, because RestoreInitialStates overwrites
// existing slots and adds none.
SoftwareDevice::SoftwareDevice() : lights_(kMaxLights) { RestoreInitialStates(); }

int SoftwareDevice::Initialize(PresentParameters* parameters) {
  if (!parameters) return DeviceResult::InvalidCall;
  return MakeBackBuffer(parameters);
}

// The checks come before any store, so a rejected request leaves the old buffer, parameters_ and
// the caller's record as they were.
int SoftwareDevice::MakeBackBuffer(PresentParameters* p) {
  // Only windowed presentation exists here; full screen has no screen to take.
  if (!p->DeviceWindow || !p->Windowed) return DeviceResult::InvalidCall;
  // Unknown passes here and becomes X8R8G8B8 below.
  if (p->BackBufferFormat != TextureFormat::Unknown && !IsColorFormat(p->BackBufferFormat))
    return DeviceResult::InvalidCall;
  if (p->EnableAutoDepthStencil && p->AutoDepthStencilFormat != TextureFormat::D24S8)
    return DeviceResult::InvalidCall;
  const Rect client = p->DeviceWindow->GetClientRect();
  // Each side is completed on its own: a request of 320 x 0 on a 640 x 480 client gives 320 x 480.
  // In 64 bits a huge request such as 0xFFFFFFFF stays positive and meets the upper limit instead
  // of turning into -1.
  const int64_t width = p->BackBufferWidth ? int64_t(p->BackBufferWidth) : client.Width();
  const int64_t height = p->BackBufferHeight ? int64_t(p->BackBufferHeight) : client.Height();
  if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
    return DeviceResult::InvalidCall;
  try {
    // Opaque black: the alpha of 0xFF is an invariant that Clear and the sprite drawing keep up.
    backBuffer_ = PixelBuffer(int(width), int(height), 0xFF000000u);
  } catch (const std::bad_alloc&) {
    return DeviceResult::OutOfVideoMemory;
  }
  scaled_ = PixelBuffer();
  // The caller's record learns the size and format it got.
  p->BackBufferWidth = uint32_t(width);
  // A record used again for Reset now asks for this fixed size, even if the window has changed
  // since; zero the fields to take the client size anew.
  p->BackBufferHeight = uint32_t(height);
  if (p->BackBufferFormat == TextureFormat::Unknown) p->BackBufferFormat = TextureFormat::X8R8G8B8;
  // Copied last, so that parameters_ holds the completed size and format.
  parameters_ = *p;
  return DeviceResult::Ok;
}

void SoftwareDevice::RestoreInitialStates() {
  auto rs = [this](RenderState s, uint32_t v) { renderStates_[size_t(s)] = v; };
  // States not named below start at 0, and after a Reset this wipes their old values. The stage
  // and sampler loops need no such fill because they write every entry; a new enumerator there
  // must get its own line.
  renderStates_.fill(0);
  rs(RenderState::ZEnable, ZBufferType::True);
  rs(RenderState::ZWriteEnable, 1);
  rs(RenderState::SrcBlend, Blend::One);
  rs(RenderState::DestBlend, Blend::Zero);
  rs(RenderState::ShadeMode, ShadeMode::Gouraud);
  rs(RenderState::CullMode, CullMode::CounterClockwise);
  rs(RenderState::Lighting, 1);
  for (uint32_t stage = 0; stage < kStages; ++stage) {
    auto& s = stageStates_[stage];
    s[size_t(TextureStageState::ColorOp)] = stage == 0 ? TextureOp::Modulate : TextureOp::Disable;
    s[size_t(TextureStageState::ColorArg1)] = TextureArg::Texture;
    s[size_t(TextureStageState::ColorArg2)] = TextureArg::Current;
    s[size_t(TextureStageState::AlphaOp)] = stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable;
    s[size_t(TextureStageState::AlphaArg1)] = TextureArg::Texture;
    s[size_t(TextureStageState::AlphaArg2)] = TextureArg::Current;
  }
  for (auto& s : samplerStates_) {
    s[size_t(SamplerState::AddressU)] = TextureAddress::Wrap;
    s[size_t(SamplerState::AddressV)] = TextureAddress::Wrap;
    s[size_t(SamplerState::MagFilter)] = TextureFilter::Point;
    s[size_t(SamplerState::MinFilter)] = TextureFilter::Point;
    s[size_t(SamplerState::MipFilter)] = TextureFilter::None;
    s[size_t(SamplerState::MipMapLodBias)] = 0;
  }
  transforms_.fill(MatrixIdentity());
  // Fresh slots are neither set nor enabled, so GetLight gives null until the next SetLight.
  std::fill(lights_.begin(), lights_.end(), LightSlot{});
}

int SoftwareDevice::TestCooperativeLevel() { return status_; }

int SoftwareDevice::Reset(PresentParameters* parameters) {
  if (!parameters) return DeviceResult::InvalidCall;
  // Only a lost device is refused; DeviceNotReset and Ok both go on.
  if (status_ == DeviceResult::DeviceLost) return DeviceResult::DeviceLost;
  // Sprite batchers hold device resources of their own; they must be gone first.
  if (liveSprites_ > 0) return DeviceResult::InvalidCall;
  // The step that can fail comes first: on failure the states, the scene flag and status_ are
  // still the old ones.
  const int made = MakeBackBuffer(parameters);
  if (Failed(made)) return made;
  RestoreInitialStates();
  inScene_ = false;
  status_ = DeviceResult::Ok;
  return DeviceResult::Ok;
}

int SoftwareDevice::BeginScene() {
  // DeviceNotReset is reported as DeviceLost too.
  if (status_ != DeviceResult::Ok) return DeviceResult::DeviceLost;
  if (inScene_) return DeviceResult::InvalidCall;
  inScene_ = true;
  return DeviceResult::Ok;
}

// status_ is not consulted, so a scene begun before a loss can still be closed.
int SoftwareDevice::EndScene() {
  if (!inScene_) return DeviceResult::InvalidCall;
  inScene_ = false;
  return DeviceResult::Ok;
}

int SoftwareDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float,
                          uint32_t) {
  if (count > 0 && !rects) return DeviceResult::InvalidCall;
  if (!(flags & ClearFlags::Target)) return DeviceResult::Ok;  // depth and stencil are not kept
  const uint32_t pixel = color | 0xFF000000u;                  // the back buffer has no alpha
  if (count == 0) {
    backBuffer_.Fill(pixel);
    return DeviceResult::Ok;
  }
  const int width = backBuffer_.Width(), height = backBuffer_.Height();
  for (uint32_t i = 0; i < count; ++i) {
    // Clipped to the buffer: on a width of 40, a rectangle from -10 to 50 fills columns 0 to 39.
    const int left = std::max(rects[i].left, 0), right = std::min(rects[i].right, width);
    const int top = std::max(rects[i].top, 0), bottom = std::min(rects[i].bottom, height);
    for (int y = top; y < bottom; ++y) {
      uint32_t* row = backBuffer_.Row(y);
      // With left 30 and right 20 the end becomes 30 as well, an empty range; std::fill must not
      // get an end before its start.
      std::fill(row + left, row + std::max(left, right), pixel);
    }
  }
  return DeviceResult::Ok;
}

int SoftwareDevice::Present(Window* destination) {
  if (status_ != DeviceResult::Ok) return DeviceResult::DeviceLost;
  Window* target = destination ? destination : parameters_.DeviceWindow;
  if (!target) return DeviceResult::InvalidCall;
  const Rect client = target->GetClientRect();
  // A window without client area has nothing to show, which counts as success.
  if (client.Width() <= 0 || client.Height() <= 0) return DeviceResult::Ok;
  const int width = backBuffer_.Width(), height = backBuffer_.Height();
  if (client.Width() == width && client.Height() == height) {
    target->ShowPixels(backBuffer_.Data(), width, height, int(backBuffer_.Stride()));
    return DeviceResult::Ok;
  }
  // Made again only when the client size changes; two windows of different sizes, stretched in
  // turn, cause an allocation at each call.
  if (scaled_.Width() != client.Width() || scaled_.Height() != client.Height()) {
    try {
      scaled_ = PixelBuffer(client.Width(), client.Height());
    } catch (const std::bad_alloc&) {
      return DeviceResult::OutOfMemory;
    }
  }
  ScalePixels(backBuffer_.Data(), uint32_t(width), uint32_t(height), backBuffer_.Stride(),
              scaled_.Data(), uint32_t(scaled_.Width()), uint32_t(scaled_.Height()),
              scaled_.Stride(), true);
  target->ShowPixels(scaled_.Data(), scaled_.Width(), scaled_.Height(), int(scaled_.Stride()));
  return DeviceResult::Ok;
}

// Only the index is checked, as it guards the array; the value is stored as it comes.
int SoftwareDevice::SetRenderState(RenderState state, uint32_t value) {
  if (state >= RenderState::Count) return DeviceResult::InvalidCall;
  renderStates_[size_t(state)] = value;
  return DeviceResult::Ok;
}

int SoftwareDevice::SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) {
  if (stage >= kStages || type >= TextureStageState::Count) return DeviceResult::InvalidCall;
  stageStates_[stage][size_t(type)] = value;
  return DeviceResult::Ok;
}

int SoftwareDevice::SetSamplerState(uint32_t sampler, SamplerState type, uint32_t value) {
  if (sampler >= kSamplers || type >= SamplerState::Count) return DeviceResult::InvalidCall;
  samplerStates_[sampler][size_t(type)] = value;
  return DeviceResult::Ok;
}

int SoftwareDevice::SetLight(uint32_t index, const Light& light) {
  if (index >= kMaxLights) return DeviceResult::InvalidCall;
  lights_[index].light = light;
  lights_[index].set = true;
  return DeviceResult::Ok;
}

int SoftwareDevice::LightEnable(uint32_t index, int32_t enable) {
  if (index >= kMaxLights) return DeviceResult::InvalidCall;
  // Independent of SetLight: a light may be enabled before it is set, and setting it leaves this
  // flag alone.
  lights_[index].enabled = enable != 0;
  return DeviceResult::Ok;
}

int SoftwareDevice::SetTransform(TransformType type, const Matrix& matrix) {
  if (type >= TransformType::Count) return DeviceResult::InvalidCall;
  transforms_[size_t(type)] = matrix;
  return DeviceResult::Ok;
}

uint32_t SoftwareDevice::GetRenderState(RenderState state) const {
  // An unknown state reads as 0, which looks the same as a stored 0.
  return state < RenderState::Count ? renderStates_[size_t(state)] : 0;
}

uint32_t SoftwareDevice::GetTextureStageState(uint32_t stage, TextureStageState type) const {
  return stage < kStages && type < TextureStageState::Count ? stageStates_[stage][size_t(type)] : 0;
}

uint32_t SoftwareDevice::GetSamplerState(uint32_t sampler, SamplerState type) const {
  return sampler < kSamplers && type < SamplerState::Count ? samplerStates_[sampler][size_t(type)]
                                                           : 0;
}

const Light* SoftwareDevice::GetLight(uint32_t index) const {
  // The pointer goes into lights_, which is never resized, so it lasts as long as the device, but
  // its contents follow later SetLight and Reset calls.
  return index < kMaxLights && lights_[index].set ? &lights_[index].light : nullptr;
}

bool SoftwareDevice::IsLightEnabled(uint32_t index) const {
  return index < kMaxLights && lights_[index].enabled;
}

const Matrix& SoftwareDevice::GetTransform(TransformType type) const {
  // A reference has to refer to something, so an index out of range is clamped to the last
  // transform: Count, which is 3, reads World at 2.
  return transforms_[std::min(size_t(type), transforms_.size() - 1)];
}

// The levels argument is ignored.
int SoftwareDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t usage,
                                  TextureFormat format, TexturePool pool, Texture** texture) {
  if (!texture) return DeviceResult::InvalidCall;
  *texture = nullptr;
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize ||
      !IsColorFormat(format))
    return DeviceResult::InvalidCall;
  try {
    *texture = new Texture(width, height, format, pool, usage);
  } catch (const std::bad_alloc&) {
    return DeviceResult::OutOfMemory;
  }
  return DeviceResult::Ok;
}

// The batch's constructor takes a reference to this device and raises liveSprites_, so the device
// outlives the batch, and Reset is refused until the batch is destroyed.
int SoftwareDevice::CreateSprite(SpriteBatch** sprite) {
  if (!sprite) return DeviceResult::InvalidCall;
  *sprite = new SoftwareSpriteBatch(this);
  return DeviceResult::Ok;
}
