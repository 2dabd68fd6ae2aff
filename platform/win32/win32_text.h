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

// The text in UTF-8, for the rules of platform/ that both window systems share; a lone
// surrogate half (no character) becomes U+FFFD, which has no code page 932 form.
std::string ToUtf8(std::wstring_view text);

}  // namespace win32_text
