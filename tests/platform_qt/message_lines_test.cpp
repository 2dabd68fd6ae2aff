// Message box lines: broken where too wide, never one character alone on a line.
#include "platform/qt/message_lines.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QStringList>

namespace {

// Checks how message box text is broken into lines, using the metrics of the default font. Widths
// are measured from leading parts of the texts instead of written as pixel numbers, so a case
// means "room for n characters" whatever the font. Widest splits a wrapped result at its line
// breaks and gives the width of the longest line, which the first test compares with the width it
// asked for.
int Widest(const QString& text, const QFontMetrics& metrics) {
  int widest = 0;
  for (const QString& line : text.split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

TEST(MessageLines, NoCharacterIsLeftAloneAndNoLineIsTooWide) {
  const QFontMetrics metrics{QFont()};
  const QString text = QString::fromUtf8("ファイルが見つかりません");
  // Widths at which a greedy break leaves the last character alone, and others.
  const struct {
    int width;
    QString expected;
  } cases[] = {
      {metrics.horizontalAdvance(text), text},
      {metrics.horizontalAdvance(text.left(text.size() - 1)),
       QString::fromUtf8("ファイルが見つかりま\nせん")},
      {metrics.horizontalAdvance(text.left(6)), QString::fromUtf8("ファイルが見\nつかりません")},
      {metrics.horizontalAdvance(text.left(4)), QString::fromUtf8("ファイル\nが見つか\nりません")},
  };
  for (const auto& c : cases) {
    const QString wrapped = message_lines::Wrap(text, metrics, c.width);
    EXPECT_EQ(wrapped.toStdString(), c.expected.toStdString()) << c.width;
    EXPECT_LE(Widest(wrapped, metrics), c.width);
    // Taking the breaks out must give the source back: wrapping inserts breaks and neither drops
    // nor changes a character.
    EXPECT_EQ(QString(wrapped).remove(u'\n'), text);
  }
}

TEST(MessageLines, TheTextsOwnLinesAreKeptAndBrokenEachOnItsOwn) {
  const QFontMetrics metrics{QFont()};
  const QString name = QString::fromUtf8("画像ファイル");
  const QString text = QString::fromUtf8("追加できません\n") + name;
  // Room for five characters. The first line has seven and breaks 5+2; the name has six, where 5+1
  // would strand ル, so it breaks 4+2.
  const int width = metrics.horizontalAdvance(name.left(5));
  EXPECT_EQ(message_lines::Wrap(text, metrics, width).toStdString(),
            QString::fromUtf8("追加できま\nせん\n画像ファ\nイル").toStdString());
}

}  // namespace
