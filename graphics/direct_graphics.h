// The one rendering device of the process, the one sprite batcher every view draws through,
// the fixed states, and the recovery of a lost device.
//
// The views draw only when `device` is set (it is null before a successful InitDevice, after
// a failed one and after Shutdown). `sprite` may be null while a device exists: between a
// reset that failed and the next one, or when making the batcher failed; a view then draws
// its background only, as when the batcher's Begin fails.
#pragma once

#include "graphics/device_system.h"
#include "graphics/math3d.h"
#include "graphics/render_device.h"
#include "platform/window.h"

class DirectGraphics {
 public:
  static DirectGraphics& Instance();

  // Where the next InitDevice takes its devices from; null restores the software system.
  void SetDeviceSystem(DeviceSystem* system);

  // Creates the windowed device on window, its client area made width x height, and the
  // sprite batcher. 1 on success, 0 on failure (after a message box when no device could be
  // created). What an earlier InitDevice left is released first.
  int InitDevice(Window* window, int width, int height);
  // Sizes window so that its client area is width x height, keeping its top left.
  void FitClientArea(Window* window, int width, int height);
  void SetDefaultStates();
  // 0 when the device is usable (or there is none), 1 while it stays lost.
  int RecoverDevice();
  // Releases the device, the factory and the sprite batcher; textures stay valid.
  void Shutdown();
  void SetDirectionalLight(int index, const Vec3& direction, const Color& diffuse,
                           const Color& ambient, const Color& specular);
  void SetSpriteTransform(const Matrix& m);

  DeviceFactory* factory = nullptr;  // owned reference
  RenderDevice* device = nullptr;    // owned reference
  PresentParameters presentParameters{};
  SpriteBatch* sprite = nullptr;  // owned reference
  Light light{};
  Matrix projection{};
  int deviceLost = 0;

 private:
  DirectGraphics() = default;
  ~DirectGraphics();
  DirectGraphics(const DirectGraphics&) = delete;
  DirectGraphics& operator=(const DirectGraphics&) = delete;

  DeviceSystem* system_ = nullptr;
};
