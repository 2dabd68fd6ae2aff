#include "platform/qt/qt_text.h"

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

std::optional<std::string> ToCp932(const QString& text) { return cp932::FromUtf8(ToUtf8(text)); }

std::string ToUtf8(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), size_t(utf8.size()));
}

std::optional<std::string> PathToCp932(const QString& path) {
  return cp932::FromNativePath(ToUtf8(path));
}

}  // namespace qt_text
