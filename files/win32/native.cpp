#include "files/win32/native.h"

#include "platform/cp932.h"
#include "platform/wide_text.h"

namespace win32 {

std::optional<std::wstring> WidePath(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  if (!native) return std::nullopt;
  auto wide = wide_text::FromUtf8(*native);
  if (!wide) return std::nullopt;
  for (wchar_t& c : *wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

std::optional<std::string> PathFromWide(std::wstring_view wide) {
  auto utf8 = wide_text::ToUtf8(wide);
  if (!utf8) return std::nullopt;
  // No Windows name holds a backslash: each one separates folders.
  for (char& c : *utf8) {
    if (c == '\\') c = '/';
  }
  return cp932::FromNativePath(*utf8);
}

std::optional<std::wstring> LongAbsolutePath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  const wchar_t* from = path.empty() ? L"." : path.c_str();
  DWORD size = ::GetFullPathNameW(from, 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring full(size, L'\0');
  size = ::GetFullPathNameW(from, size, full.data(), nullptr);
  if (size == 0 || size >= full.size()) return std::nullopt;
  full.resize(size);
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string ErrorText(DWORD error) { return wide_text::ErrorText(error); }

HANDLE OpenFolderHandle(const std::wstring& path, bool noReparse) {
  // Backup semantics: the only way to open a folder. No FILE_SHARE_DELETE: nobody renames or
  // removes the folder (or a folder above it) while it is open.
  return ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (noReparse ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
                       nullptr);
}

}  // namespace win32
