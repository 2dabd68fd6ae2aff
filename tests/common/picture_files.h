// Picture files the tests and benchmarks write for themselves, with libpng and libjpeg, the
// same on every system.
#pragma once

#include <string>

#include "graphics/pixel_buffer.h"

namespace picture_files {

// The picture as a JPEG file (RGB, the alpha dropped) of the given quality (1-100).
std::string Jpeg(const PixelBuffer& pixels, int quality);
// The picture as a PNG file: 8-bit RGBA, or RGB when withAlpha is false. Empty when libpng
// cannot make it.
std::string Png(const PixelBuffer& pixels, bool withAlpha);
// Whether a file name asks for a JPEG (".jpg" or ".jpeg", any case) rather than a PNG.
bool NamesJpeg(const std::string& name);

}  // namespace picture_files
