// The framework singleton: start folder, current scene, preview size, camera, and the paced
// frame that the message loop runs whenever no window event is waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/frame/scene.h"
#include "graphics/math3d.h"
#include "platform/clock.h"

struct Camera {
  Matrix view;
  Matrix world;
  float orbit[3] = {0, 0, 0};  // distance along z, pitch and yaw in degrees
};

class SystemManager {
 public:
  static SystemManager& Instance();

  // Minimum frame time: tick plus sleep last at least this long.
  static constexpr uint32_t kFrameMilliseconds = 16;

  // One frame: recover a lost graphics device (and skip the frame while it stays lost), tick
  // the scene, sleep for the rest of the 16 ms measured around the tick.
  void RunFrame();

  std::string startDirectory;  // code page 932, at most 255 bytes
  std::unique_ptr<Scene> scene;
  int32_t previewWidth = 0;
  int32_t previewHeight = 0;
  Camera camera;
  float cameraOffset[3] = {0, 0, 0};
  Clock* clock = &SystemClock();

 private:
  SystemManager();
};
