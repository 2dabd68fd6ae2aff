/*
 * Maps window rectangles, moves and pixel output onto an outer widget and an optional client
 * widget. Both are held by QPointer, so a call after the widget's destruction finds null and gives
 * an empty result or does nothing.
 */
#include "platform/qt/qt_window.h"

#include <QAbstractScrollArea>
#include <QFrame>

#include "platform/qt/qt_controls.h"

namespace {

// Adds the width because QRect::right() is one less than the edge wanted here: left 10 and width
// 100 give 110, not 109.
Rect FromQRect(const QRect& r) {
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A scroll area is tested first since it is a QFrame too; its viewport also leaves out the scroll
// bars.
QSize InnerSize(QWidget* widget) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport()->size();
  if (auto* frame = qobject_cast<QFrame*>(widget)) return frame->contentsRect().size();
  return widget->size();
}

}  // namespace

QtWindow::QtWindow(QWidget* outer, QWidget* client) : outer_(outer), client_(client) {}

Rect QtWindow::GetWindowRect() const {
  if (!outer_) return {};
  return FromQRect(outer_->isWindow() ? outer_->frameGeometry() : outer_->geometry());
}

Rect QtWindow::GetClientRect() const {
  if (!outer_) return {};
  QSize size = client_ ? client_->size() : InnerSize(outer_);
  return Rect{0, 0, size.width(), size.height()};
}

void QtWindow::MoveWindow(int x, int y, int width, int height) {
  if (!outer_ || width < 0 || height < 0) return;
  if (!outer_->isWindow()) {
    outer_->setGeometry(x, y, width, height);
    return;
  }
  // A top-level window has a fixed size: the client (below the menu bar) takes what the
  // frame and the menu bar leave.
  QSize outerSize = outer_->frameGeometry().size();
  QSize clientSize = client_ ? client_->size() : outer_->size();
  // The difference between frame and client is kept: with a 408 wide frame around a 400 wide
  // client, a width of 508 makes the client 500.
  int clientWidth = std::max(0, width - (outerSize.width() - clientSize.width()));
  int clientHeight = std::max(0, height - (outerSize.height() - clientSize.height()));
  outer_->move(x, y);
  if (client_) {
    client_->setFixedSize(clientWidth, clientHeight);
  } else {
    outer_->setFixedSize(clientWidth, clientHeight);
  }
}

void QtWindow::ShowPixels(const uint32_t* argb, int width, int height, int stride) {
  if (auto* box = dynamic_cast<PixelBox*>(outer_.data()))
    box->SetPixels(argb, width, height, stride);
}

QWidget* TopLevelWidgetOf(Window* window) {
  auto* qtWindow = dynamic_cast<QtWindow*>(window);
  QWidget* widget = qtWindow ? qtWindow->Widget() : nullptr;
  return widget ? widget->window() : nullptr;
}
