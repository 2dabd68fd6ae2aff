// Pictures written as PNG files, with libpng, into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The bytes of a PNG file of the picture (height rows of width straight 0xAARRGGBB words,
// stride words apart): 8-bit RGBA, or 8-bit RGB with the alpha dropped when withAlpha is
// false. Empty when it cannot be made (no memory, a size PNG cannot hold).
std::vector<uint8_t> EncodePng(const uint32_t* pixels, uint32_t width, uint32_t height,
                               size_t stride, bool withAlpha);
