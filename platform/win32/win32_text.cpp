/*
 * Converts between code page 932 and UTF-16 by way of UTF-8, in both directions. ToCp932 is all or
 * nothing; ToCp932Dropping builds on it.
 */
#include "platform/win32/win32_text.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/wide_text.h"

namespace win32_text {

std::wstring FromCp932(std::string_view text) {
  // Code page 932 keeps ASCII as it is; most lines (steps, numbers) are nothing else.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::wstring(text.begin(), text.end());
  return wide_text::FromUtf8(cp932::ToUtf8Lenient(text)).value_or(std::wstring());
}

std::optional<std::string> ToCp932(std::wstring_view text) {
  auto utf8 = wide_text::ToUtf8(text);
  if (!utf8) return std::nullopt;
  return cp932::FromUtf8(*utf8);
}

std::string ToCp932Dropping(std::wstring_view text) {
  // Only when the whole text fails is each character tried alone, so a failing one costs nothing
  // but itself.
  if (auto whole = ToCp932(text)) return *whole;
  std::string kept;
  for (size_t i = 0; i < text.size(); ++i) {
    // A surrogate pair is one character.
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (auto one = ToCp932(text.substr(i, pair ? 2 : 1))) kept += *one;
    if (pair) ++i;
  }
  return kept;
}

std::string CutToBuffer(std::string_view text, size_t bufferSize) {
  // One byte is kept for the terminating zero: a buffer of 8 takes at most 7 bytes. Size 0 is
  // handled apart because 0 - 1 would wrap to the largest size_t.
  return bufferSize == 0 ? std::string() : cp932::CutToBytes(text, bufferSize - 1);
}

}  // namespace win32_text
