/*
 * Brings a pilot back to its constructed state, whatever it held.
 */
#include "pilot/pilot_data.h"

void PilotData::Reset() {
  name.clear();
  for (auto& steps : animations) {
    steps.Clear();
    steps.Append(AnimationStep{});
  }
  for (auto& message : messages) message.clear();
}
