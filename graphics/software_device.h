// The rendering device in software: a back buffer of pixels in memory. It needs no display,
// never loses itself, and keeps every state it is given.
#pragma once

#include <array>
#include <vector>

#include "graphics/pixel_buffer.h"
#include "graphics/render_device.h"

class SoftwareDevice : public RenderDevice {
 public:
  SoftwareDevice();

  // Checks the parameters, completes a zero back buffer size from the device window's client
  // area and makes the back buffer; a failure leaves the device unusable for the caller.
  int Initialize(PresentParameters* parameters);

  int TestCooperativeLevel() override;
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
  uint32_t GetRenderState(RenderState state) const override;
  uint32_t GetTextureStageState(uint32_t stage, TextureStageState type) const override;
  uint32_t GetSamplerState(uint32_t sampler, SamplerState type) const override;
  int CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                    TextureFormat format, TexturePool pool, Texture** texture) override;
  int CreateSprite(SpriteBatch** sprite) override;

  // What tests and tools read back.
  const PixelBuffer& BackBuffer() const { return backBuffer_; }
  PixelBuffer& BackBuffer() { return backBuffer_; }
  const PresentParameters& Parameters() const { return parameters_; }
  const Light* GetLight(uint32_t index) const;
  bool IsLightEnabled(uint32_t index) const;
  const Matrix& GetTransform(TransformType type) const;
  bool InScene() const { return inScene_; }
  int LiveSprites() const { return liveSprites_; }

  static constexpr uint32_t kStages = 8;
  static constexpr uint32_t kSamplers = 16;

 protected:
  ~SoftwareDevice() override = default;
  // The cooperative level the device reports: Ok, DeviceLost or DeviceNotReset.
  int status_ = DeviceResult::Ok;
  // Consulted by the sprite batcher's Begin, so that a test device can refuse it.
  virtual int SpriteBeginResult() { return DeviceResult::Ok; }

 private:
  friend class SoftwareSpriteBatch;
  struct LightSlot {
    Light light{};
    bool set = false;
    bool enabled = false;
  };

  int MakeBackBuffer(PresentParameters* parameters);
  void RestoreInitialStates();

  PresentParameters parameters_{};
  PixelBuffer backBuffer_;  // opaque: every pixel's alpha is 0xFF
  PixelBuffer scaled_;      // Present's stretched copy, kept to spare an allocation a frame
  bool inScene_ = false;
  int liveSprites_ = 0;
  std::array<uint32_t, size_t(RenderState::Count)> renderStates_{};
  std::array<std::array<uint32_t, size_t(TextureStageState::Count)>, kStages> stageStates_{};
  std::array<std::array<uint32_t, size_t(SamplerState::Count)>, kSamplers> samplerStates_{};
  std::array<Matrix, size_t(TransformType::Count)> transforms_{};
  std::vector<LightSlot> lights_;
};

// Lights beyond this index are refused.
constexpr uint32_t kMaxLights = 8;

// What a factory does to make a software device (or a test device built on one) on
// focusWindow; takes the reference of made and hands it to *device on success.
int InitializeSoftwareDevice(SoftwareDevice* made, Window* focusWindow,
                             PresentParameters* parameters, RenderDevice** device);
