// The lines of a message box's text, broken as a Windows message box breaks them: where a line
// would be wider than the box allows, between any two characters of Japanese text, and never
// so that one character is left alone on a line.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace message_lines {

// The text with a line break wherever a line would be wider than width pixels in the font;
// its own line breaks are kept.
QString Wrap(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace message_lines
