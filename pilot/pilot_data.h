// The pilot proper: name, ten animations and one display message per animation.
#pragma once

#include <string>

#include "pilot/animation_step.h"

struct PilotData {
  static constexpr int kAnimationCount = 10;

  PilotData() { Reset(); }
  // Empty name and messages; each animation back to one default step.
  void Reset();

  std::string name;
  StepSequence animations[kAnimationCount];
  std::string messages[kAnimationCount];
};
