/*
 * Translates between the code page 932 text of the editor's requests and Qt's strings. Filters and
 * the starting name are converted before the dialog shows, and the paths picked in it are turned
 * back into a choice afterwards.
 */
#include "platform/qt/file_dialog_options.h"

#include <QFileInfo>

#include "platform/cp932.h"
#include "platform/qt/qt_text.h"

namespace file_dialog {

QStringList NameFilters(const std::vector<std::pair<std::string, std::string>>& filters) {
  QStringList result;
  for (const auto& [text, patternList] : filters) {
    QStringList patterns;
    for (const QString& pattern : qt_text::FromCp932(patternList).split(u';', Qt::SkipEmptyParts)) {
      QString trimmed = pattern.trimmed();
      // The split drops empty parts, but a part of blanks is empty only once trimmed: "*.jpg;
      // ;*.*" becomes "*.jpg" and "*".
      if (!trimmed.isEmpty())
        patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    // One arg call fills both places, so a "%2" inside the filter's own text is not replaced.
    result << QStringLiteral("%1 (%2)").arg(qt_text::FromCp932(text), patterns.join(u' '));
  }
  return result;
}

StartPoint StartFrom(const std::string& initialName) {
  auto native = cp932::ToNativePath(initialName);
  QString path = native ? QString::fromUtf8(native->data(), qsizetype(native->size()))
                        : qt_text::FromCp932(initialName);
  qsizetype slash = path.lastIndexOf(u'/');
  StartPoint start;
  // The root keeps its slash: "/a.ogg" starts in "/", "/music/a.ogg" in "/music". A name without a
  // slash leaves the folder empty.
  start.folder = slash >= 0 ? path.left(slash == 0 ? 1 : slash) : QString();
  QString name = slash >= 0 ? path.mid(slash + 1) : path;
  if (!name.contains(u'*') && !name.contains(u'?')) start.name = name;
  return start;
}

std::optional<OpenFileChoice> ChoiceFromPaths(const QStringList& paths, QStringList& refused) {
  if (paths.isEmpty()) return std::nullopt;
  OpenFileChoice choice;
  // The first path alone gives the folder, which holds for the others because they share it.
  QString folderPath = QFileInfo(paths.first()).absolutePath();
  auto folder = qt_text::PathToCp932(folderPath);
  if (!folder) {
    refused << folderPath;
    return std::nullopt;
  }
  choice.folder = *folder;
  for (const QString& path : paths) {
    QString shown = QFileInfo(path).fileName();
    // A path's rules, not a text's: a backslash inside the name would make it two names.
    if (auto name = qt_text::PathToCp932(shown)) {
      choice.names.push_back(*name);
    } else {
      refused << shown;
    }
  }
  if (choice.names.empty()) return std::nullopt;
  return choice;
}

}  // namespace file_dialog
