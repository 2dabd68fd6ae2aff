// Picture files the tests and benchmarks make for themselves, the format chosen by the name:
// JPEG for ".jpg" or ".jpeg", PNG otherwise. False when the file could not be written whole.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/pixel_buffer.h"

namespace fixtures {

// The picture's straight 0xAARRGGBB pixels: a JPEG at quality 75, or an RGBA PNG.
bool WritePicture(const std::string& path, const PixelBuffer& image);

// Width x height with a pattern that differs by seed; with noise, the low bits vary like a
// photograph's, which makes the file compress as one does.
bool MakePicture(const std::string& path, int width, int height, int seed = 0, bool noise = false);
// Width x height of one colour (0xAARRGGBB).
bool MakeSolidPicture(const std::string& path, int width, int height, uint32_t argb);

}  // namespace fixtures
