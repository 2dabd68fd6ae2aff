/*
 * Asks the shell for a folder's path and returns a copy, or nullopt when the shell reports
 * failure.
 */
#include "platform/win32/modal/known_folders.h"

#include <windows.h>
//
#include <shlobj.h>

namespace known_folders {

namespace {

std::optional<std::wstring> Known(REFKNOWNFOLDERID id) {
  // Allocated by the shell and freed by us on success and failure alike; freeing null does
  // nothing.
  wchar_t* path = nullptr;
  std::optional<std::wstring> folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::optional<std::wstring> ApplicationData() { return Known(FOLDERID_RoamingAppData); }
std::optional<std::wstring> Desktop() { return Known(FOLDERID_Desktop); }

}  // namespace known_folders
