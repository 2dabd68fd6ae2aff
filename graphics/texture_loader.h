// Textures from picture files (JPEG, PNG: graphics/picture_decoder.h). A picture is decoded from
// bytes in memory, so a slot's file is read once, by the slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/device_result.h"
#include "graphics/picture_budget.h"
#include "graphics/picture_decoder.h"
#include "graphics/render_device.h"
#include "graphics/texture.h"

// Reads fileName (code page 932; exactly that file, a regular one) whole and makes a texture of
// it as CreateTextureFromFileInMemory does.
int CreateTextureFromFile(RenderDevice* device, const std::string& fileName, uint32_t width,
                          uint32_t height, uint32_t mipLevels, uint32_t usage, TextureFormat format,
                          TexturePool pool, uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                          ImageInfo* info, void* palette, Texture** texture);

// Decodes the bytes of a picture file (the format is recognised from the bytes, never from a
// name) into a new texture of device. Width and height kDefaultSize (or 0) take the picture's
// size rounded up to powers of two. With kFilterNone the picture is
// copied 1:1 to the top left, texels outside it transparent black, cut if the texture is
// smaller; any other filter stretches it to the texture. A non-zero colorKey makes texels of
// that exact colour transparent black; format X8R8G8B8 makes the picture opaque; Unknown
// takes A8R8G8B8 or X8R8G8B8 from the file. One level is made whatever mipLevels asks; the
// palette is not used. InvalidData for bytes that do not decode.
int CreateTextureFromFileInMemory(RenderDevice* device, const uint8_t* bytes, size_t size,
                                  uint32_t width, uint32_t height, uint32_t mipLevels,
                                  uint32_t usage, TextureFormat format, TexturePool pool,
                                  uint32_t filter, uint32_t mipFilter, uint32_t colorKey,
                                  ImageInfo* info, void* palette, Texture** texture);

// A picture file decoded, without any device (so on any thread), into texels in the layout of
// the texture CreateTextureFromFileInMemory would make of it.
struct DecodedPicture {
  int headerResult = DeviceResult::InvalidData;   // Ok when the picture's header was read
  uint32_t width = 0, height = 0;                 // the texture's
  TextureFormat format = TextureFormat::Unknown;  // the texture's
  ImageInfo info{};
  // Ok when texels hold the whole picture. Texels are not made for a texture larger than any
  // device makes.
  int decodeResult = DeviceResult::InvalidData;
  PictureFault fault = PictureFault::NotPicture;  // None with the texels
  TexelBlock texels;
  // What the texels hold of a picture budget, when decoded against one.
  PictureReservation reservation;
};
// The decoding half of CreateTextureFromFileInMemory, with the same parameters. With a budget,
// what the texels and the decoding will hold is taken from it first, from the header's size;
// a picture that does not fit is not decoded (OverBudget). The texels then keep their share.
DecodedPicture DecodePicture(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height,
                             TextureFormat format, uint32_t filter, uint32_t colorKey,
                             PictureBudget* budget = nullptr);
// The device half: makes the texture on device and gives it the decoded texels, with the
// results CreateTextureFromFileInMemory has for the same bytes (the device's refusal comes
// before a decoding failure).
int CreateTextureFromDecoded(RenderDevice* device, DecodedPicture&& picture, uint32_t usage,
                             TexturePool pool, ImageInfo* info, Texture** texture);

// What loading the bytes as a texture would report about the picture (its size, format and
// file type), learnt by decoding it without any device and through one row, so nothing of its
// pixels is kept; false when it does not decode or is refused by the header's rules.
bool ReadPictureInfo(const uint8_t* bytes, size_t size, ImageInfo* info);
// The same, telling why not. With a budget, the decoding's own memory is taken from it while
// the decode runs, so that decodes on several threads stay within it together.
PictureFault ReadPictureFacts(const uint8_t* bytes, size_t size, ImageInfo* info,
                              PictureBudget* budget = nullptr);

// The smallest power of two not below n (n of at least 1).
uint32_t NextPowerOfTwo(uint32_t n);
