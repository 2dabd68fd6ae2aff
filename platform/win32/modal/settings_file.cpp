/*
 * Format writes the map in key order, and Parse reads such text back, giving up on the whole at
 * the first line that does not fit. Escape and Unescape share Plain as the rule for bytes that
 * stand for themselves. A line break or '=' inside a key or value is therefore never written raw,
 * which lets Parse split at line ends and at the first '='.
 */
#include "platform/win32/modal/settings_file.h"

#include <vector>

namespace settings_file {

namespace {

constexpr std::string_view kHeader = "[pilot-editor]";
constexpr char kHex[] = "0123456789ABCDEF";

bool Plain(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '%' && b != '=' && b != ';'; }

std::string Escape(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (Plain(b)) {
      out += char(b);
    } else {
      out += '%';
      // High half first: byte 0x8A is written as %8A.
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

// Lower-case digits give -1, so %8a is rejected: Escape writes upper case only.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Both digits must lie inside the text: "%8A" has size 3 and passes with i = 0, "%8" does
      // not.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += char(high << 4 | low);
      i += 2;
    } else if (Plain(c)) {
      out += char(c);
    } else {
      // A raw byte that Escape would have escaped, such as a second '=' in the line, fails the
      // whole text.
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::string Format(const Values& values) {
  std::string text(kHeader);
  text += "\r\n";
  for (const auto& [key, value] : values) text += Escape(key) + '=' + Escape(value) + "\r\n";
  return text;
}

std::optional<Values> Parse(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  if (lines.empty() || lines[0] != kHeader) return std::nullopt;
  Values values;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const size_t equals = lines[i].find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    auto key = Unescape(lines[i].substr(0, equals));
    auto value = Unescape(lines[i].substr(equals + 1));
    // emplace keeps the first entry and reports false for a key already there, which is how a
    // duplicate is found.
    if (!key || !value || !values.emplace(*key, *value).second) return std::nullopt;
  }
  return values;
}

}  // namespace settings_file
