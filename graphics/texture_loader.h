// Textures from picture files: JPEG, PNG, and other formats whose size Qt reads from the header.
#pragma once

#include <string>

#include "graphics/render_device.h"

// Decodes fileName (code page 932) into a new texture of device. Width and height kDefaultSize
// (or 0) take the picture's size rounded up to powers of two. With kFilterNone the picture is
// copied 1:1 to the top left, texels outside it transparent black, cut if the texture is
// smaller; any other filter stretches it to the texture. A non-zero colorKey makes texels of
// that exact colour transparent black; format X8R8G8B8 makes the picture opaque; Unknown
// takes A8R8G8B8 or X8R8G8B8 from the file. One level is made whatever mipLevels asks; the
// palette is not used. InvalidData for a missing or undecodable file.
int CreateTextureFromFile(RenderDevice* device, const std::string& fileName, uint32_t width,
                          uint32_t height, uint32_t mipLevels, uint32_t usage, TextureFormat format,
                          TexturePool pool, uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                          ImageInfo* info, void* palette, Texture** texture);

// The smallest power of two not below n (n of at least 1).
uint32_t NextPowerOfTwo(uint32_t n);
