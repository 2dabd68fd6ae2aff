// Window over a Qt widget: a dialog's frame or one of its controls.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/window.h"

class QtWindow : public Window {
 public:
  // outer: the widget that is moved; client: the widget whose area is the client area (the
  // dialog's surface below its menu bar); null means the outer widget's own inner area.
  QtWindow(QWidget* outer, QWidget* client = nullptr);

  // For a top-level window the rectangle is on the screen; for a control or a child dialog
  // it is in the parent's client coordinates, the ones MoveWindow takes.
  Rect GetWindowRect() const override;
  Rect GetClientRect() const override;
  void MoveWindow(int x, int y, int width, int height) override;
  // Only picture boxes show pixels; elsewhere the image is ignored.
  void ShowPixels(const uint32_t* argb, int width, int height, int stride) override;

  // Null once the widget is gone (after the dialog was destroyed).
  QWidget* Widget() const { return outer_; }

 private:
  QPointer<QWidget> outer_;
  QPointer<QWidget> client_;
};

// The top-level widget of a window handed out by this layer; null for a window of another
// implementation or a destroyed one.
QWidget* TopLevelWidgetOf(Window* window);
