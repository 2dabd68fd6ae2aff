/*
 * Enters folders and reports paths through the wide Windows calls, converting text paths from and
 * to code page 932; a path that does not convert fails the call.
 */
#include "files/current_folder.h"

#include <filesystem>

#include "files/win32/native.h"

bool EnterFolder(const std::string& path, std::string* reason) {
  auto wide = win32::WidePath(path);
  if (!wide) {
    if (reason) *reason = win32::kNotCp932;
    return false;
  }
  if (::SetCurrentDirectoryW(wide->empty() ? L"." : wide->c_str())) return true;
  if (reason) *reason = win32::ErrorText(::GetLastError());
  return false;
}

// The open folder's path is its own while the handle lives (nobody can rename it).
bool EnterFolder(const FolderHandle& folder) {
  return folder.IsOpen() && ::SetCurrentDirectoryW(win32::FolderOf(folder).path.c_str());
}

std::optional<std::string> CurrentFolder() {
  DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring wide(size, L'\0');
  size = ::GetCurrentDirectoryW(size, wide.data());
  // The first size counts the closing NUL, the second does not: C:\ab gives 6, then 5. A second
  // size of 6 or more means the current folder changed to one with a longer path in between.
  if (size == 0 || size >= wide.size()) return std::nullopt;
  wide.resize(size);
  return win32::PathFromWide(wide);
}

std::optional<std::string> AbsolutePath(const std::string& path) {
  auto wide = win32::WidePath(path);
  if (!wide) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(*wide, error);
  if (error) return std::nullopt;
  return win32::PathFromWide(absolute.lexically_normal().wstring());
}
