// What runs once per frame of the main loop.
#pragma once

#include <cstdint>

class Scene {
 public:
  virtual ~Scene() = default;
  // Advances the scene by one frame; the loop ignores the result.
  virtual int32_t Tick() = 0;
};
