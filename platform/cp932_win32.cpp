#include <windows.h>

#include <climits>

#include "platform/cp932_convert.h"
#include "platform/wide_text.h"

namespace cp932::system {
namespace {

constexpr UINT kCodePage = 932;

}  // namespace

std::optional<std::string> DecodeToUtf8(std::string_view cp932) {
  if (cp932.empty()) return std::string();
  if (cp932.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(cp932.size());
  // MB_ERR_INVALID_CHARS: a byte sequence with no character is refused, not replaced.
  const int count =
      ::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, cp932.data(), length, nullptr, 0);
  if (count <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(count), L'\0');
  if (::MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, cp932.data(), length, wide.data(),
                            count) != count)
    return std::nullopt;
  return wide_text::ToUtf8(wide);
}

std::optional<std::string> EncodeFromUtf8(std::string_view utf8) {
  auto wide = wide_text::FromUtf8(utf8);
  if (!wide) return std::nullopt;
  if (wide->empty()) return std::string();
  const int length = static_cast<int>(wide->size());
  // WC_NO_BEST_FIT_CHARS: a character without its own code page 932 form becomes the default
  // character (and is refused below), never a look-alike such as 0x5C for U+00A5.
  BOOL approximated = FALSE;
  const int count = ::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide->data(), length,
                                          nullptr, 0, nullptr, &approximated);
  if (count <= 0 || approximated) return std::nullopt;
  std::string out(static_cast<size_t>(count), '\0');
  if (::WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide->data(), length, out.data(),
                            count, nullptr, &approximated) != count ||
      approximated)
    return std::nullopt;
  return out;
}

}  // namespace cp932::system
