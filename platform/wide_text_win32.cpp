/*
 * Converts text by calling the system twice, first for the length and then for the characters,
 * with the strict flags that make malformed input fail instead of being replaced. Empty input is
 * answered beforehand, because the system treats a zero length as an error and it would pass for
 * broken text. ErrorText runs the system's message through ToUtf8.
 */
#include <windows.h>

#include <climits>

#include "platform/wide_text.h"

namespace wide_text {

std::optional<std::wstring> FromUtf8(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(utf8.size());
  const int count =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (count <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(count), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(),
                            count) != count)
    return std::nullopt;
  return wide;
}

std::optional<std::string> ToUtf8(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  // One UTF-16 unit becomes at most three UTF-8 bytes, so this bound keeps the byte count within
  // int.
  if (wide.size() > INT_MAX / 3) return std::nullopt;
  const int length = static_cast<int>(wide.size());
  const int count = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length,
                                          nullptr, 0, nullptr, nullptr);
  if (count <= 0) return std::nullopt;
  std::string utf8(static_cast<size_t>(count), '\0');
  if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, utf8.data(), count,
                            nullptr, nullptr) != count)
    return std::nullopt;
  return utf8;
}

std::string ErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::optional<std::string> said;
  if (length > 0) said = ToUtf8(std::wstring_view(text, length));
  // The system allocated the message, so it is freed here, after ToUtf8 has made its own copy.
  if (text) ::LocalFree(text);
  if (!said || said->empty()) return "system error " + std::to_string(error);
  // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
  // is denied".
  while (!said->empty() && (said->back() == '\n' || said->back() == '\r' || said->back() == '.'))
    said->pop_back();
  return *said;
}

}  // namespace wide_text
