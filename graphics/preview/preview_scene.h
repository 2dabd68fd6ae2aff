// The one scene of the editor: the animation preview player, ticked every frame.
#pragma once

#include <cstdint>

#include "app/frame/scene.h"

class PreviewScene : public Scene {
 public:
  PreviewScene();
  int32_t Tick() override { return (this->*state)(); }

  // First tick: switch to RunState; draws nothing.
  int32_t StartState();
  // Every later tick: one preview frame.
  int32_t RunState();

  using State = int32_t (PreviewScene::*)();
  State state;
};

// View transform from the camera block: view = inverse of world.
void ApplyView();
