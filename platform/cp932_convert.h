// The system's converters between code page 932 and UTF-8, one pair per operating system
// (cp932_posix.cpp: iconv; cp932_win32.cpp: the Win32 code page functions). Each refuses
// bytes that are not valid in the encoding they come from and characters the target has no
// form for, never approximating; cp932.cpp adds the round-trip check on top of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cp932::system {

std::optional<std::string> DecodeToUtf8(std::string_view cp932);
std::optional<std::string> EncodeFromUtf8(std::string_view utf8);

}  // namespace cp932::system
