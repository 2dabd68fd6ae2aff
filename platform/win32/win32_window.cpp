/*
 * Wraps a window handle it does not destroy and, once ShowsPixels has subclassed the window,
 * paints images into it. ShowPixels keeps a copy of the image and paints a visible window at once;
 * later WM_PAINT messages reach BoxProcedure, which paints from the same copy. The subclass holds
 * a raw pointer to this object, so it must be gone before the object is; showsPixels_ records
 * whether it is still installed.
 */
#include "platform/win32/win32_window.h"

#include "platform/opaque_rows.h"

// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>

namespace {

Rect FromRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

Win32Window::~Win32Window() {
  if (showsPixels_ && handle_) ::RemoveWindowSubclass(handle_, BoxProcedure, 0);
}

Rect Win32Window::GetWindowRect() const {
  RECT r{};
  if (!handle_ || !::GetWindowRect(handle_, &r)) return {};
  // GetParent gives the owner for an owned top-level window, so WS_CHILD is checked first. A
  // control at 150,120 on the screen, in a parent whose client area starts at 100,100, comes out
  // at 50,20.
  if (HWND parent =
          (::GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD) ? ::GetParent(handle_) : nullptr)
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return FromRect(r);
}

Rect Win32Window::GetClientRect() const {
  RECT r{};
  if (!handle_ || !::GetClientRect(handle_, &r)) return {};
  return FromRect(r);
}

void Win32Window::MoveWindow(int x, int y, int width, int height) {
  if (!handle_ || width < 0 || height < 0) return;
  ::MoveWindow(handle_, x, y, width, height, TRUE);
}

void Win32Window::ShowPixels(const uint32_t* argb, int width, int height, int stride) {
  if (!showsPixels_ || !handle_) return;
  bool changed = false;
  // A null image or an impossible size empties the box, which counts as a change only if it held
  // an image.
  if (!argb || width <= 0 || height <= 0 || stride < width) {
    changed = !pixels_.empty();
    pixels_.clear();
    width_ = height_ = 0;
  } else {
    // The same frame presented again (an idle editor presents the same picture 60 times a
    // second) is neither copied nor painted again.
    if (width_ != width || height_ != height) {
      // A new size is a change in itself, since the area around the image must be repainted too.
      pixels_.assign(size_t(width) * size_t(height), 0);
      width_ = width;
      height_ = height;
      changed = true;
    }
    for (int y = 0; y < height; ++y) {
      // The stride counts pixels and the copy is packed: with width 100 and stride 128, row 2 is
      // read from offset 256 and written to offset 200.
      const uint32_t* from = argb + size_t(y) * size_t(stride);
      uint32_t* to = pixels_.data() + size_t(y) * size_t(width);
      // The |= calls UpdateOpaqueRow for every row; a short-circuiting || would stop copying after
      // the first changed one.
      changed |= UpdateOpaqueRow(from, to, width);
    }
  }
  if (!changed) return;
  // A present shows its picture at once, as a device's present does; a hidden box paints it
  // when it is shown.
  HDC dc = ::IsWindowVisible(handle_) ? ::GetDC(handle_) : nullptr;
  if (!dc) {
    ::InvalidateRect(handle_, nullptr, FALSE);
    return;
  }
  Paint(dc);
  ::ReleaseDC(handle_, dc);
}

void Win32Window::ShowsPixels() {
  if (showsPixels_ || !handle_) return;
  // The pointer comes back as self in BoxProcedure, so this object must not move while subclassed.
  // If the call fails, the flag stays false and ShowPixels ignores its images.
  showsPixels_ = ::SetWindowSubclass(handle_, BoxProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
}

void Win32Window::Forget() {
  // Removing the subclass needs the handle, so this comes before the handle is cleared.
  if (showsPixels_ && handle_) ::RemoveWindowSubclass(handle_, BoxProcedure, 0);
  showsPixels_ = false;
  handle_ = nullptr;
}

void Win32Window::Paint(HDC dc) const {
  RECT client{};
  ::GetClientRect(handle_, &client);
  // The image is drawn unscaled and cropped to the client area.
  const int width = std::min<int>(width_, client.right);
  const int height = std::min<int>(height_, client.bottom);
  if (width > 0 && height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The header describes the whole stored image even when only part of it is drawn, because
    // biWidth also sets the length of a row.
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, pixels_.data(), &info,
                    DIB_RGB_COLORS, SRCCOPY);
  }
  // What the image leaves uncovered in the dialog's colour.
  HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  // The right strip takes the full height and the lower one stops at the image's width, so they do
  // not overlap. For a 200x100 image in a 150x120 client area the right strip is empty and the
  // lower one covers rows 100 to 119.
  RECT right{std::max(width, 0), 0, client.right, client.bottom};
  RECT below{0, std::max(height, 0), std::max(width, 0), client.bottom};
  if (right.left < right.right) ::FillRect(dc, &right, face);
  if (below.top < below.bottom) ::FillRect(dc, &below, face);
}

LRESULT CALLBACK Win32Window::BoxProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR, DWORD_PTR self) {
  auto* box = reinterpret_cast<Win32Window*>(self);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers all of it
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = ::BeginPaint(window, &paint)) {
        box->Paint(dc);
        ::EndPaint(window, &paint);
      }
      return 0;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(window, BoxProcedure, 0);
      // With the flag cleared, Forget and the destructor do not try to remove the subclass again.
      box->showsPixels_ = false;
      break;
    default:
      break;
  }
  return ::DefSubclassProc(window, message, wparam, lparam);
}

HWND Win32WindowHandle(Window* window) {
  auto* ours = dynamic_cast<Win32Window*>(window);
  return ours ? ours->Handle() : nullptr;
}
