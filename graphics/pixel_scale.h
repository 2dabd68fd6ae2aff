// Stretching a block of 0xAARRGGBB pixels to another size.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the source (sourceWidth x sourceHeight, sourceStride pixels a row) stretched to
// width x height into out (stride pixels a row). Smooth filters bilinearly between pixel
// centres, channel by channel (straight or premultiplied alike); otherwise each pixel takes
// the source pixel under its centre.
void ScalePixels(const uint32_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                 size_t sourceStride, uint32_t* out, uint32_t width, uint32_t height, size_t stride,
                 bool smooth);
