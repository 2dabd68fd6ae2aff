// Files dropped from a file manager on a top-level window.
#pragma once

#include <QList>
#include <QPoint>
#include <QUrl>
#include <functional>

#include "platform/dialog.h"

class QWidget;

namespace qt_drop {

// Makes window take drops of local files and folders (anything else is not taken); each drop
// reaches onDrop with its point in window coordinates and the URLs in the order given.
void AcceptFiles(QWidget* window, std::function<void(QPoint at, const QList<QUrl>& urls)> onDrop);

// A local path (a dropped file, the path named on the command line) as the editor sees it:
// absolute, code page 932; a path whose code page 932 form would name another file (a
// character without that form, a backslash inside a name) is marked unusable and keeps the
// characters it can show.
DroppedFile FileOf(const QString& path);
// The dropped URLs, each as FileOf gives it, in the order given.
std::vector<DroppedFile> FilesOf(const QList<QUrl>& urls);

}  // namespace qt_drop
