// The text files of a pilot folder ("pilot.spt", "pilot.txt", the message files): written
// with CR LF line ends on every system, read back byte for byte.
#pragma once

#include <string>
#include <string_view>

constexpr size_t kTextFileLimit = 255;

// Each line feed not already preceded by a carriage return becomes CR LF; a CR LF already in
// the text stays as it is.
std::string ToTextMode(std::string_view text);
// Reads the file's first kTextFileLimit bytes up to the first zero byte into text; false (text
// untouched) when the file cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& text);
