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

// The dropped URLs as the dialog procedure sees them: absolute code page 932 paths; a name
// without a code page 932 form is marked unusable and keeps the characters it can show.
std::vector<DroppedFile> FilesOf(const QList<QUrl>& urls);

}  // namespace qt_drop
