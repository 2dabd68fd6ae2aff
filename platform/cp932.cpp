#include "platform/cp932.h"

#include <algorithm>
#include <stdexcept>

#include "platform/cp932_convert.h"

namespace cp932 {

std::optional<std::string> ToUtf8(std::string_view text) { return system::DecodeToUtf8(text); }

std::optional<std::string> FromUtf8(std::string_view utf8) {
  auto converted = system::EncodeFromUtf8(utf8);
  // Converters map some characters one way without counting them as approximated (glibc:
  // U+00A5 to the byte 0x5C, a folder separator; U+301C to the full-width tilde ...): only a
  // conversion that gives the input back is exact.
  if (converted && ToUtf8(*converted) != utf8) return std::nullopt;
  return converted;
}

std::string ToUtf8Lenient(std::string_view text) {
  if (auto whole = ToUtf8(text)) return *whole;
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    size_t length = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    auto character = ToUtf8(text.substr(i, length));
    shown += character ? *character : "\xEF\xBF\xBD";
    i += length;
  }
  return shown;
}

std::string CutToBytes(std::string_view text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    size_t length = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + length > maxBytes) break;
    end += length;
  }
  return std::string(text.substr(0, std::min(end, text.size())));
}

std::string Literal(std::string_view utf8) {
  auto r = FromUtf8(utf8);
  if (!r) throw std::logic_error("fixed text without a code page 932 form");
  return *r;
}

std::optional<std::string> ToNativePath(std::string_view path) {
  std::string slashed(path);
  for (size_t i = 0; i < slashed.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(slashed[i]);
    if (IsLeadByte(b)) {
      ++i;  // the trail byte belongs to the character, even when it is 0x5C
    } else if (b == '\\') {
      slashed[i] = '/';
    }
  }
  return ToUtf8(slashed);
}

std::optional<std::string> FromNativePath(std::string_view native) {
  auto path = FromUtf8(native);
  // Only a path that comes back as it went names the same file: a backslash inside a native
  // name would come back as a folder separator, x\y/pilot.spt as x/y/pilot.spt.
  if (!path || ToNativePath(*path) != native) return std::nullopt;
  return path;
}

}  // namespace cp932
