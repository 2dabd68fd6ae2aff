/*
 * Keeps a window's rectangle and latest picture in memory. The client size is worked out from the
 * outer rectangle on request, so a move needs no second update.
 */
#include "graphics/offscreen_window.h"

#include <algorithm>
#include <cstring>

OffscreenWindow::OffscreenWindow(int clientWidth, int clientHeight, int frameWidth, int frameHeight)
    : outer_{0, 0, clientWidth + frameWidth, clientHeight + frameHeight},
      frameWidth_(frameWidth),
      frameHeight_(frameHeight) {}

Rect OffscreenWindow::GetClientRect() const {
  return Rect{0, 0, std::max(outer_.Width() - frameWidth_, 0),
              std::max(outer_.Height() - frameHeight_, 0)};
}

void OffscreenWindow::MoveWindow(int x, int y, int width, int height) {
  outer_ = Rect{x, y, x + width, y + height};
}

void OffscreenWindow::ShowPixels(const uint32_t* argb, int width, int height, int stride) {
  // Copied row by row, as stride counts pixels and may exceed width.
  QImage copy(width, height, QImage::Format_ARGB32);
  for (int row = 0; row < height; ++row)
    std::memcpy(copy.scanLine(row), argb + size_t(row) * stride, size_t(width) * 4);
  shown_ = std::move(copy);
  ++showCount_;
}
