/*
 * Converts between QString and code page 932 bytes, with UTF-8 as the step between. Strict
 * conversions give nullopt on text that does not fit, while the lenient ones replace or drop
 * single characters.
 */
#include "app/qt/qt_text.h"

#include <QList>

#include "app/cp932.h"

namespace qt_text {

QString FromCp932(std::string_view text) {
  if (auto utf8 = cp932::ToUtf8(text))
    return QString::fromUtf8(utf8->data(), qsizetype(utf8->size()));
  // Going character by character limits the damage: "A" followed by a lone lead byte 0x81 gives
  // "A" and one replacement character.
  QString shown;
  for (size_t i = 0; i < text.size();) {
    size_t length =
        cp932::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    auto utf8 = cp932::ToUtf8(text.substr(i, length));
    shown += utf8 ? QString::fromUtf8(utf8->data(), qsizetype(utf8->size()))
                  : QString(QChar::ReplacementCharacter);
    i += length;
  }
  return shown;
}

std::optional<std::string> ToCp932(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return cp932::FromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string ToCp932Dropping(const QString& text) {
  if (auto whole = ToCp932(text)) return *whole;
  std::string kept;
  // Whole code points are tried, so a surrogate pair is kept or dropped as one.
  for (uint codePoint : text.toUcs4()) {
    if (auto one = ToCp932(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1)))
      kept += *one;
  }
  return kept;
}

std::string CutToBuffer(std::string_view text, size_t bufferSize) {
  if (bufferSize == 0) return {};
  // One byte is reserved for a terminator: with bufferSize 4, two double-byte characters are cut
  // to the first, 2 bytes.
  size_t limit = bufferSize - 1;
  size_t end = 0;
  while (end < text.size()) {
    size_t length = cp932::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + length > limit) break;
    end += length;
  }
  // A lead byte that ends the text counts as two, so end can exceed the size by one.
  return std::string(text.substr(0, std::min(end, text.size())));
}

std::optional<std::string> PathToCp932(const QString& path) {
  QByteArray utf8 = path.toUtf8();
  return cp932::FromNativePath(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace qt_text
