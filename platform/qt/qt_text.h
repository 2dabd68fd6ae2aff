// Code page 932 texts as the window shows them, and back.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace qt_text {

// The shown form of code page 932 bytes. Bytes that do not decode show as U+FFFD each, so a
// damaged name from a file is still shown rather than dropped.
QString FromCp932(std::string_view text);

// nullopt when a character has no code page 932 form (never replaced by '?').
std::optional<std::string> ToCp932(const QString& text);

// The text in UTF-8, for the rules of platform/ that both window systems share.
std::string ToUtf8(const QString& text);

// Code page 932 text of a path the file system gave, '/' as separator; nullopt when it would
// name another file (cp932::FromNativePath): a character without a code page 932 form, or a
// backslash inside a name.
std::optional<std::string> PathToCp932(const QString& path);

}  // namespace qt_text
