// What the Windows side of the file layer shares: paths in the system's form (UTF-16, every
// separator a backslash), the folder behind a FolderHandle, and system errors as text.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "files/folder_ops.h"

namespace win32 {

inline constexpr const char* kNotCp932 = "the name is not code page 932 text";

// A code page 932 path as the system takes it; nullopt when it is no code page 932 text.
std::optional<std::wstring> WidePath(const std::string& path);
// A path or name the system gave back as code page 932 (separators '/', as on POSIX
// systems); nullopt when it has no code page 932 form.
std::optional<std::string> PathFromWide(std::wstring_view wide);
// path in the long form ("\\?\C:\..."), which the system takes as it is: no length limit, and
// no trailing dot or space quietly taken off a name.
std::optional<std::wstring> LongAbsolutePath(const std::wstring& path);

// The system's explanation of an error code, for people.
std::string ErrorText(DWORD error);

// What a FolderHandle holds on Windows: the open folder, which is shared with readers and
// writers of its entries but never with a rename or removal of itself, so that its path
// stays its own while the handle lives; every operation names entries through that path.
struct Folder {
  HANDLE handle;
  std::wstring path;  // long form, no trailing separator
};
inline const Folder& FolderOf(const FolderHandle& folder) {
  return *reinterpret_cast<const Folder*>(folder.Native());
}

// Opens a folder for FolderHandle; INVALID_HANDLE_VALUE on failure (GetLastError says why).
// noReparse: a reparse point (symbolic link, junction) under that name is opened as itself.
HANDLE OpenFolderHandle(const std::wstring& path, bool noReparse);

}  // namespace win32
