// The rendering device as the views and DirectGraphics use it: one back buffer, scenes,
// clear, stored pipeline states, lights and transforms, textures, a sprite batcher, and
// Present into a named window. Every operation returns a DeviceResult.
#pragma once

#include <cstdint>

#include "graphics/device_result.h"
#include "graphics/math3d.h"
#include "graphics/ref_counted.h"
#include "graphics/texture.h"
#include "platform/window.h"

enum class RenderState : uint32_t {
  ZEnable,
  ZWriteEnable,
  StencilEnable,
  AlphaBlendEnable,
  SrcBlend,
  DestBlend,
  NormalizeNormals,
  ShadeMode,
  CullMode,
  Lighting,
  SpecularEnable,
  Count
};

enum class TextureStageState : uint32_t {
  ColorOp,
  ColorArg1,
  ColorArg2,
  AlphaOp,
  AlphaArg1,
  AlphaArg2,
  Count
};

enum class SamplerState : uint32_t {
  AddressU,
  AddressV,
  MagFilter,
  MinFilter,
  MipFilter,
  MipMapLodBias,  // the bits of a float
  Count
};

// State values (plain numbers, as the state setters take them).
struct ZBufferType {
  enum : uint32_t { False = 0, True = 1 };
};
struct Blend {
  enum : uint32_t { Zero = 1, One, SrcAlpha = 5, InvSrcAlpha = 6 };
};
struct ShadeMode {
  enum : uint32_t { Flat = 1, Gouraud = 2 };
};
struct CullMode {
  enum : uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };
};
struct TextureOp {
  enum : uint32_t { Disable = 1, SelectArg1 = 2, Modulate = 4 };
};
struct TextureArg {
  enum : uint32_t { Diffuse = 0, Current = 1, Texture = 2 };
};
struct TextureAddress {
  enum : uint32_t { Wrap = 1, Clamp = 3 };
};
struct TextureFilter {
  enum : uint32_t { None = 0, Point = 1, Linear = 2 };
};

enum class TransformType : uint32_t { View, Projection, World, Count };

struct ClearFlags {
  enum : uint32_t { Target = 1, ZBuffer = 2, Stencil = 4 };
};

enum class LightType : uint32_t { Point = 1, Spot, Directional };

struct Light {
  LightType Type;
  Color Diffuse, Specular, Ambient;
  Vec3 Position, Direction;
  float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};

// The settings a device is created and reset with.
struct PresentParameters {
  uint32_t BackBufferWidth;   // 0: the device window's client width
  uint32_t BackBufferHeight;  // 0: the device window's client height
  TextureFormat BackBufferFormat;
  uint32_t BackBufferCount;
  uint32_t MultiSampleType;
  uint32_t MultiSampleQuality;
  uint32_t SwapEffect;
  Window* DeviceWindow;
  int32_t Windowed;
  int32_t EnableAutoDepthStencil;
  TextureFormat AutoDepthStencilFormat;
  uint32_t Flags;
  uint32_t FullScreenRefreshRateInHz;
  uint32_t PresentationInterval;
};

struct SwapEffect {
  enum : uint32_t { Discard = 1 };
};
struct PresentInterval {
  enum : uint32_t { Default = 0, Immediate = 0x80000000u };
};

struct SpriteFlags {
  enum : uint32_t { AlphaBlend = 0x10 };
};

class RenderDevice;

// Draws texture rectangles into the back buffer of its device between Begin and End.
class SpriteBatch : public RefCounted {
 public:
  // Starts a batch; with SpriteFlags::AlphaBlend texels blend over the target by their alpha,
  // without it their colour replaces the target's (fully transparent texels as black). Begin puts
  // the sampler 0 filters to linear: a view that wants exact pixels sets point filtering after
  // Begin.
  virtual int Begin(uint32_t flags) = 0;
  // The transform applied to every later Draw (only its 2-D part counts: x, y and row 4).
  virtual int SetTransform(const Matrix& transform) = 0;
  // Draws source (the whole texture when null) at its own size, its center point (origin
  // when null) placed at position (origin when null), colour multiplied by color (0xAARRGGBB).
  // Scaled draws sample by the device's sampler 0 filters. A null texture draws nothing.
  virtual int Draw(Texture* texture, const Rect* source, const Vec3* center, const Vec3* position,
                   uint32_t color) = 0;
  virtual int End() = 0;
};

class RenderDevice : public RefCounted {
 public:
  // Usable: Ok; lost: DeviceLost; lost but resettable: DeviceNotReset.
  virtual int TestCooperativeLevel() = 0;
  // Brings a resettable device back with a new back buffer; every state returns to its
  // initial value and no sprite batch of the device may be alive. Managed textures stay.
  virtual int Reset(PresentParameters* parameters) = 0;

  virtual int BeginScene() = 0;
  virtual int EndScene() = 0;
  // Fills the whole target (count 0, rects null) or the given rectangles.
  virtual int Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                    uint32_t stencil) = 0;
  // Shows the back buffer scaled to the client area of destination (the device window when
  // null). DeviceLost when the device is not usable.
  virtual int Present(Window* destination) = 0;

  virtual int SetRenderState(RenderState state, uint32_t value) = 0;
  virtual int SetTextureStageState(uint32_t stage, TextureStageState type, uint32_t value) = 0;
  virtual int SetSamplerState(uint32_t sampler, SamplerState type, uint32_t value) = 0;
  virtual int SetLight(uint32_t index, const Light& light) = 0;
  virtual int LightEnable(uint32_t index, int32_t enable) = 0;
  virtual int SetTransform(TransformType type, const Matrix& matrix) = 0;

  virtual uint32_t GetRenderState(RenderState state) const = 0;
  virtual uint32_t GetTextureStageState(uint32_t stage, TextureStageState type) const = 0;
  virtual uint32_t GetSamplerState(uint32_t sampler, SamplerState type) const = 0;

  // An empty texture (every texel transparent black) of this device.
  virtual int CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                            TextureFormat format, TexturePool pool, Texture** texture) = 0;
  // A sprite batcher drawing into this device; it holds a reference to the device.
  virtual int CreateSprite(SpriteBatch** sprite) = 0;
};
