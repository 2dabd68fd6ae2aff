// The copy a window keeps of the pixels presented into it, shared by the window systems.
#pragma once

#include <cstdint>

// Copies a row of presented pixels into the kept one, made opaque; false (and nothing written)
// when the kept row already holds them: a read-only pass first, so an unchanged row dirties no
// memory.
inline bool UpdateOpaqueRow(const uint32_t* from, uint32_t* to, int width) {
  uint32_t differs = 0;
  for (int x = 0; x < width; ++x) differs |= (from[x] | 0xFF000000u) ^ to[x];
  if (!differs) return false;
  for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
  return true;
}
