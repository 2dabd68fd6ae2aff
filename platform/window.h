// A window of the window system as the rest of the editor sees it: its rectangles, its
// position, and a surface that shows pixels presented into it. No toolkit header here.
#pragma once

#include <cstdint>

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

class Window {
 public:
  virtual ~Window() = default;
  // Outer rectangle in screen (or parent) coordinates, borders and caption included.
  virtual Rect GetWindowRect() const = 0;
  // Client rectangle: left and top are 0.
  virtual Rect GetClientRect() const = 0;
  virtual void MoveWindow(int x, int y, int width, int height) = 0;
  // The system's own handle of the window (an HWND on Windows, for the sound device's
  // owner); 0 where the window system has none to give.
  virtual intptr_t NativeHandle() const { return 0; }
  // Shows an image of exactly the client size (32-bit 0xAARRGGBB pixels, stride in pixels)
  // until the next call; the window keeps a copy.
  virtual void ShowPixels(const uint32_t* argb, int width, int height, int stride) = 0;
};
