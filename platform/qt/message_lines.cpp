#include "platform/qt/message_lines.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace message_lines {

namespace {

// The characters as the eye sees them (a surrogate pair or a mark stays with its base).
QStringList Characters(const QString& text) {
  QStringList characters;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (finder.toNextBoundary() != -1) {
    characters << text.mid(start, finder.position() - start);
    start = finder.position();
  }
  return characters;
}

QString WrapLine(const QString& line, const QFontMetrics& metrics, int width) {
  QList<QStringList> lines{{}};
  QString shown;
  for (const QString& character : Characters(line)) {
    if (!lines.last().isEmpty() && metrics.horizontalAdvance(shown + character) > width) {
      lines.append(QStringList{});
      shown.clear();
    }
    lines.last() << character;
    shown += character;
  }
  // A last line of one character takes the one before it along.
  if (lines.size() >= 2 && lines.last().size() == 1 && lines[lines.size() - 2].size() >= 3)
    lines.last().prepend(lines[lines.size() - 2].takeLast());
  QStringList joined;
  for (const QStringList& l : lines) joined << l.join(QString());
  return joined.join(u'\n');
}

}  // namespace

QString Wrap(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines = text.split(u'\n');
  for (QString& line : lines) line = WrapLine(line, metrics, width);
  return lines.join(u'\n');
}

}  // namespace message_lines
