/*
 * Converts between QString and code page 932 bytes, with UTF-8 as the step between. ToCp932 fails
 * as a whole on one unmappable character, and ToCp932Dropping falls back to trying them singly.
 */
#include "platform/qt/qt_text.h"

#include <QList>
#include <algorithm>

#include "platform/cp932.h"

namespace qt_text {

QString FromCp932(std::string_view text) {
  // Code page 932 keeps ASCII as it is; most lines (steps, numbers) are nothing else.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
  std::string utf8 = cp932::ToUtf8Lenient(text);
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::optional<std::string> ToCp932(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return cp932::FromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string ToCp932Dropping(const QString& text) {
  if (auto whole = ToCp932(text)) return *whole;
  std::string kept;
  // Goes by code points, so a surrogate pair is tried as one character: A, an emoji, B gives AB.
  for (uint codePoint : text.toUcs4()) {
    if (auto one = ToCp932(QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1)))
      kept += *one;
  }
  return kept;
}

std::string CutToBuffer(std::string_view text, size_t bufferSize) {
  // Size 0 is handled first because 0 - 1 would wrap to the largest size_t.
  return bufferSize == 0 ? std::string() : cp932::CutToBytes(text, bufferSize - 1);
}

std::optional<std::string> PathToCp932(const QString& path) {
  QByteArray utf8 = path.toUtf8();
  return cp932::FromNativePath(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace qt_text
