// The settings file's text: one "key=value" line per setting under a "[pilot-editor]" line,
// every byte of a key or value that is not printable ASCII, and '%', '=' and ';', written as
// "%XX" (two upper-case hex digits). Keys and values are code page 932 bytes, some of which
// share one Unicode form: written as bytes, each one comes back exactly, and the file stays
// plain ASCII that any editor opens.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace settings_file {

using Values = std::map<std::string, std::string>;

std::string Format(const Values& values);
// Nullopt for a file that is not one Format wrote (a line without '=', a broken escape, a key
// twice, no header): a damaged file is not read as half of itself.
std::optional<Values> Parse(std::string_view text);

}  // namespace settings_file
