/*
 * Builds an HICON from the XPM lines of an icon template. The first line gives the dimensions, the
 * colour lines fill a palette through ParseColour, and the rows after them are looked up in it and
 * written into a 32-bit bitmap. CreateIconIndirect copies that bitmap and a blank mask into the
 * icon, so both are deleted afterwards whether or not it succeeded.
 */
#include "platform/win32/win32_icon.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "resources/dialog_templates.h"

namespace {

// The colour of an XPM colour line ("c #RRGGBB" or "c None"), 0xAARRGGBB.
bool ParseColour(const char* line, int charsPerPixel, std::string& key, uint32_t& argb) {
  if (std::strlen(line) < size_t(charsPerPixel)) return false;
  key.assign(line, size_t(charsPerPixel));
  // The search starts behind the key, whose own characters may be a space or a c. In ". c #FF8000"
  // the marker is found right after the dot.
  const char* visual = std::strstr(line + charsPerPixel, " c ");
  if (!visual) return false;
  const char* value = visual + 3;
  while (*value == ' ') ++value;
  if (std::strncmp(value, "None", 4) == 0) {
    argb = 0;
    return true;
  }
  unsigned int rgb = 0;
  if (std::sscanf(value, "#%6x", &rgb) != 1) return false;
  // The XPM value has no alpha, so it is made opaque here: #FF8000 becomes 0xFFFF8000, while None
  // stays 0, fully transparent.
  argb = 0xFF000000u | rgb;
  return true;
}

}  // namespace

HICON CreateIconResource(const std::string& name) {
  const resources::IconTemplate* icon = resources::FindIconTemplate(name);
  if (!icon || !icon->xpm) return nullptr;
  int width = 0, height = 0, colours = 0, charsPerPixel = 0;
  if (std::sscanf(icon->xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel) != 4 ||
      width <= 0 || height <= 0 || colours <= 0 || charsPerPixel <= 0)
    return nullptr;
  std::map<std::string, uint32_t> palette;
  for (int i = 0; i < colours; ++i) {
    std::string key;
    uint32_t argb = 0;
    if (!ParseColour(icon->xpm[1 + i], charsPerPixel, key, argb)) return nullptr;
    palette[key] = argb;
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = -height;  // top-down, as the XPM rows come
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  // BI_BITFIELDS makes the masks below count; they match the 0xAARRGGBB values stored as whole
  // uint32_t.
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP colour = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    const char* row = icon->xpm[1 + colours + y];
    // A row too short for the width stays transparent instead of being read past its end; so does
    // a pixel whose key is not in the palette.
    const bool whole = std::strlen(row) >= size_t(width) * size_t(charsPerPixel);
    for (int x = 0; x < width; ++x) {
      uint32_t argb = 0;
      if (whole) {
        auto found = palette.find(std::string(row + size_t(x) * charsPerPixel, charsPerPixel));
        if (found != palette.end()) argb = found->second;
      }
      pixels[size_t(y) * size_t(width) + size_t(x)] = argb;
    }
  }
  // The alpha channel is the shape; the mask only has to exist.
  std::vector<unsigned char> zeros(size_t((width + 15) / 16 * 2) * size_t(height), 0);
  // CreateBitmap expects rows padded to 16 bits, hence the size above: a width of 17 takes (17 +
  // 15) / 16 * 2 = 4 bytes.
  HBITMAP mask = ::CreateBitmap(width, height, 1, 1, zeros.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask;
  info.hbmColor = colour;
  HICON result = mask ? ::CreateIconIndirect(&info) : nullptr;
  if (mask) ::DeleteObject(mask);
  ::DeleteObject(colour);
  return result;
}
