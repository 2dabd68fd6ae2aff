// Code page 932 text and native paths: every conversion gives the same text back exactly or
// is refused, a path keeps its folders, and what is shown to people is always valid UTF-8.
#include <algorithm>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "platform/cp932.h"

namespace {

bool ValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t length = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = code << 6 | (c & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

// The folder separators of a code page 932 path: single-byte '\' and '/', never a trail byte.
size_t Separators(std::string_view path) {
  size_t count = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto b = static_cast<unsigned char>(path[i]);
    if (cp932::IsLeadByte(b)) {
      ++i;
    } else {
      count += b == '\\' || b == '/';
    }
  }
  return count;
}

}  // namespace

int FuzzCp932(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as code page 932.
  const auto utf8 = cp932::ToUtf8(bytes);
  if (utf8) {
    FUZZ_EXPECT(ValidUtf8(*utf8), "code page 932 decodes to valid UTF-8");
    FUZZ_EXPECT(cp932::ToUtf8Lenient(bytes) == *utf8, "text that decodes is shown as it is");
  }
  FUZZ_EXPECT(ValidUtf8(cp932::ToUtf8Lenient(bytes)), "what is shown is valid UTF-8");
  const size_t limit = size ? data[0] : 0;
  const std::string cut = cp932::CutToBytes(bytes, limit);
  FUZZ_EXPECT(cut.size() <= limit && bytes.substr(0, cut.size()) == cut, "a cut is a short start");
  size_t boundary = 0;
  while (boundary < cut.size()) boundary += cp932::IsLeadByte(bytes[boundary]) ? 2 : 1;
  // A lone lead byte that ends the text is no character to part.
  FUZZ_EXPECT(boundary == cut.size() || (cut.size() == bytes.size() && boundary == cut.size() + 1),
              "a cut never parts a double-byte character");
  FUZZ_EXPECT(cut.size() == bytes.size() ||
                  cut.size() + (cp932::IsLeadByte(bytes[cut.size()]) ? 2 : 1) > limit,
              "a cut keeps every character that fits");

  // The bytes as UTF-8 from the system: into code page 932 exactly, or refused.
  if (const auto text = cp932::FromUtf8(bytes))
    FUZZ_EXPECT(cp932::ToUtf8(*text) == bytes, "UTF-8 comes back from code page 932 exactly");

  // The bytes as a code page 932 path and as a native one.
  if (const auto native = cp932::ToNativePath(bytes)) {
    FUZZ_EXPECT(Separators(bytes) == size_t(std::count(native->begin(), native->end(), '/')),
                "a native path has the folders of its code page 932 path");
    if (const auto back = cp932::FromNativePath(*native))
      FUZZ_EXPECT(cp932::ToNativePath(*back) == *native, "a path back names the same file");
  }
  if (const auto path = cp932::FromNativePath(bytes)) {
    FUZZ_EXPECT(cp932::ToNativePath(*path) == bytes, "a native path comes back exactly");
    FUZZ_EXPECT(size_t(std::count(bytes.begin(), bytes.end(), '/')) == Separators(*path),
                "a native path keeps its folders in code page 932");
  }
  return 0;
}
