/*
 * Turns shell paths into DroppedFile values: each is made absolute, then passed on in two UTF-8
 * forms, one with lone surrogates replaced, the other empty when strict conversion fails.
 */
#include "platform/win32/win32_drop.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/dropped_path.h"
#include "platform/wide_text.h"
#include "platform/win32/win32_text.h"

namespace win32_drop {
namespace {

std::wstring Absolute(const std::wstring& path) {
  // Without a buffer the call counts the terminating null, with one it does not: C:\a gives 5,
  // then 4.
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // A length of size or more means the result did not fit, so the path stays as given.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

}  // namespace

DroppedFile FileOf(const std::wstring& path) {
  const std::wstring absolute = Absolute(path);
  return DroppedFileOf(win32_text::ToUtf8(absolute), wide_text::ToUtf8(absolute).value_or(""));
}

std::vector<DroppedFile> FilesOf(HDROP drop) {
  std::vector<DroppedFile> files;
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(::DragQueryFileW(drop, i, path.data(), length + 1));
    files.push_back(FileOf(path));
  }
  // The drop handle is still open here; DragFinish is left to the caller.
  return files;
}

}  // namespace win32_drop
