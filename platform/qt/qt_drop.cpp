/*
 * Turns a widget into a drop target for local files and converts dropped URLs to DroppedFile
 * values. An event filter checks the payload on enter, move and drop alike, then hands the
 * callback the raw URL list. Conversion is a separate step: FilesOf takes such a list and runs
 * each path through FileOf.
 */
#include "platform/qt/qt_drop.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

#include "platform/dropped_path.h"
#include "platform/qt/qt_text.h"

namespace qt_drop {
namespace {

// One non-local URL refuses the whole payload: two files plus a web link give false.
bool OnlyLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return false;
  for (const QUrl& url : data->urls())
    if (!url.isLocalFile()) return false;
  return true;
}

class DropFilter : public QObject {
 public:
  DropFilter(QWidget* window, std::function<void(QPoint, const QList<QUrl>&)> onDrop)
      : QObject(window), window_(window), onDrop_(std::move(onDrop)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (OnlyLocalFiles(drag->mimeData())) {
          drag->acceptProposedAction();
        } else {
          drag->ignore();
        }
        // True keeps the event from the widget's own handlers, which could change the answer.
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!OnlyLocalFiles(drop->mimeData())) {
          drop->ignore();
          return true;
        }
        drop->acceptProposedAction();
        QList<QUrl> urls = drop->mimeData()->urls();
        onDrop_(drop->position().toPoint(), urls);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QWidget* window_;
  std::function<void(QPoint, const QList<QUrl>&)> onDrop_;
};

}  // namespace

void AcceptFiles(QWidget* window, std::function<void(QPoint at, const QList<QUrl>& urls)> onDrop) {
  window->setAcceptDrops(true);
  // The window owns the filter as its QObject parent, and deletes it.
  window->installEventFilter(new DropFilter(window, std::move(onDrop)));
}

DroppedFile FileOf(const QString& path) {
  // A relative path is resolved against the current directory.
  QString absolute = QFileInfo(path).absoluteFilePath();
  return DroppedFileOf(qt_text::ToUtf8(absolute), QDir::toNativeSeparators(absolute).toStdString());
}

std::vector<DroppedFile> FilesOf(const QList<QUrl>& urls) {
  std::vector<DroppedFile> files;
  for (const QUrl& url : urls) files.push_back(FileOf(url.toLocalFile()));
  return files;
}

}  // namespace qt_drop
