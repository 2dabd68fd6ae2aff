// A window that exists only in memory: settable outer and client sizes, and the last image
// shown in it: where pilot-tool draws the editor's boxes with no display. Tests put devices on
// it too.
#pragma once

#include <QImage>

#include "platform/window.h"

class OffscreenWindow : public Window {
 public:
  // A window at (0, 0) whose client area is clientWidth x clientHeight and whose outer
  // rectangle is frameWidth and frameHeight larger (borders and caption together).
  OffscreenWindow(int clientWidth, int clientHeight, int frameWidth = 0, int frameHeight = 0);

  Rect GetWindowRect() const override { return outer_; }
  Rect GetClientRect() const override;
  void MoveWindow(int x, int y, int width, int height) override;
  void ShowPixels(const uint32_t* argb, int width, int height, int stride) override;

  // The last image shown (ARGB32), null before the first; how many were shown.
  const QImage& Shown() const { return shown_; }
  int ShowCount() const { return showCount_; }

 private:
  Rect outer_;
  int frameWidth_, frameHeight_;
  QImage shown_;
  int showCount_ = 0;
};
