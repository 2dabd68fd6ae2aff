// Tells when a top-level window is gone without the program taking it down: its widget
// deleted from elsewhere, or its native window destroyed (on X11 any client may destroy it,
// and Qt then goes on as if it were still there).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class WindowGoneWatch : public QObject {
 public:
  // onGone runs once, from the event loop, after window is gone; never once the watch is
  // destroyed, so the program destroys it before taking the window down itself.
  WindowGoneWatch(QWidget* window, std::function<void()> onGone);
  ~WindowGoneWatch() override;

 private:
  class NativeDestroyFilter;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void Report();
  bool NativeWindowGone() const;

  QPointer<QWidget> window_;
  std::function<void()> onGone_;
  bool reported_ = false;
  std::unique_ptr<NativeDestroyFilter> native_;
};
