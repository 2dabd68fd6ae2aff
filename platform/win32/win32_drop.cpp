#include "platform/win32/win32_drop.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/cp932.h"
#include "platform/wide_text.h"
#include "platform/win32/win32_text.h"

namespace win32_drop {
namespace {

std::wstring Absolute(const std::wstring& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

}  // namespace

DroppedFile FileOf(const std::wstring& path) {
  const std::wstring absolute = Absolute(path);
  DroppedFile file;
  auto utf8 = wide_text::ToUtf8(absolute);
  file.shown = utf8.value_or(std::string());
  auto converted = utf8 ? cp932::FromNativePath(*utf8) : std::nullopt;
  if (converted) {
    file.path = *converted;
  } else {
    file.usable = false;
    std::wstring slashed = absolute;
    for (wchar_t& c : slashed)
      if (c == L'\\') c = L'/';
    file.path = win32_text::ToCp932Dropping(slashed);
  }
  return file;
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
  return files;
}

}  // namespace win32_drop
