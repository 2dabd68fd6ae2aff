/*
 * Converts between code page 932 and UTF-16 with UTF-8 as the step between, and gives UTF-8 on its
 * own with unpaired surrogates replaced first.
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

std::string ToUtf8(std::wstring_view text) {
  std::wstring whole(text);
  for (size_t i = 0; i < whole.size(); ++i) {
    const bool high = whole[i] >= 0xD800 && whole[i] <= 0xDBFF;
    const bool low = whole[i] >= 0xDC00 && whole[i] <= 0xDFFF;
    // A full pair is stepped over whole: D83D DE00 stays, while D83D before a plain letter becomes
    // FFFD and the letter is kept. One unit replaces one, so the length never changes.
    if (high && i + 1 < whole.size() && whole[i + 1] >= 0xDC00 && whole[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || low) {
      whole[i] = 0xFFFD;
    }
  }
  return wide_text::ToUtf8(whole).value_or(std::string());
}

}  // namespace win32_text
