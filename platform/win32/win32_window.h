// Window over a Win32 window handle: a dialog or one of its controls. Picture boxes also show
// the pixels presented into them, painted with GDI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/window.h"

class Win32Window : public Window {
 public:
  explicit Win32Window(HWND handle) : handle_(handle) {}
  ~Win32Window() override;

  // A top-level window's rectangle is on the screen; a control's or a child dialog's is in the
  // parent's client coordinates, the ones MoveWindow takes.
  Rect GetWindowRect() const override;
  Rect GetClientRect() const override;
  void MoveWindow(int x, int y, int width, int height) override;
  // Only picture boxes (ShowsPixels) show pixels; elsewhere the image is ignored.
  void ShowPixels(const uint32_t* argb, int width, int height, int stride) override;

  // Makes this window a picture box: it paints the last image presented into it (the rest of
  // its client area in the dialog's colour).
  void ShowsPixels();
  // The window is gone (its dialog was destroyed): every call does nothing from now on.
  void Forget();

  HWND Handle() const { return handle_; }
  intptr_t NativeHandle() const override { return reinterpret_cast<intptr_t>(handle_); }
  // The image shown (0xFFRRGGBB), for tests.
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  int PixelsWidth() const { return width_; }
  int PixelsHeight() const { return height_; }

 private:
  static LRESULT CALLBACK BoxProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR self);
  void Paint(HDC dc) const;

  HWND handle_;
  bool showsPixels_ = false;
  std::vector<uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

// The handle of a window handed out by this layer (for the owners of boxes and file dialogs);
// null for null, a window of another implementation or a destroyed one.
HWND Win32WindowHandle(Window* window);
