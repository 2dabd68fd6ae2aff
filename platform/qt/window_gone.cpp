#include "platform/qt/window_gone.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWindow>

// X11 reports a window destroyed by another client, but Qt's own handling ignores the report.
class WindowGoneWatch::NativeDestroyFilter : public QAbstractNativeEventFilter {
 public:
  explicit NativeDestroyFilter(WindowGoneWatch& watch) : watch_(watch) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~NativeDestroyFilter() override {
    if (QCoreApplication* application = QCoreApplication::instance())
      application->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    QWidget* window = watch_.window_;
    if (window && window->internalWinId() == destroyed->window) watch_.Report();
    return false;
  }

 private:
  WindowGoneWatch& watch_;
};

WindowGoneWatch::WindowGoneWatch(QWidget* window, std::function<void()> onGone)
    : window_(window), onGone_(std::move(onGone)) {
  // A widget deleted elsewhere takes its native window with it: one report covers both.
  window->installEventFilter(this);
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    native_ = std::make_unique<NativeDestroyFilter>(*this);
}

WindowGoneWatch::~WindowGoneWatch() {
  if (window_) window_->removeEventFilter(this);
}

bool WindowGoneWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
    // Qt also remakes a native window in one go (some flag changes): gone only when none
    // follows.
    QTimer::singleShot(0, this, [this] {
      if (NativeWindowGone()) Report();
    });
  }
  return false;
}

bool WindowGoneWatch::NativeWindowGone() const {
  return !window_ || !window_->windowHandle() || !window_->windowHandle()->handle();
}

void WindowGoneWatch::Report() {
  if (reported_) return;
  reported_ = true;
  // Later: the window may be in the middle of its destruction now.
  QMetaObject::invokeMethod(
      this, [this] { onGone_(); }, Qt::QueuedConnection);
}
