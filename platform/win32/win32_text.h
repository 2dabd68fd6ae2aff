// Code page 932 texts as the Win32 controls show them (UTF-16), and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32_text {

// The shown form of code page 932 bytes; bytes that do not decode show as U+FFFD each, so a
// damaged name from a file is still shown rather than dropped.
std::wstring FromCp932(std::string_view text);

// nullopt when a character has no code page 932 form (never replaced by '?').
std::optional<std::string> ToCp932(std::wstring_view text);

// Like ToCp932, but leaves out the characters that have no code page 932 form.
std::string ToCp932Dropping(std::wstring_view text);

// The first bytes of a text that fit a buffer of bufferSize bytes with its terminating zero,
// never the lead byte of a double-byte character alone.
std::string CutToBuffer(std::string_view text, size_t bufferSize);

}  // namespace win32_text
