#include "files/user_folders.h"

#include <windows.h>

#include <cstdlib>

#include "files/win32/native.h"

std::optional<std::string> SystemFolderPath(const std::wstring& folder) {
  if (auto path = win32::PathFromWide(folder)) return path;
  const DWORD size = ::GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring shortName(size, L'\0');
  const DWORD written = ::GetShortPathNameW(folder.c_str(), shortName.data(), size);
  if (written == 0 || written >= size) return std::nullopt;
  shortName.resize(written);
  return win32::PathFromWide(shortName);
}

std::optional<std::string> UserStateFolder() {
  // The environment's name, which the system sets at logon to the Local AppData known folder
  // (and a test can point elsewhere).
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return std::nullopt;
  const std::wstring folder(local);
  // Only a full path counts: a drive and its root, or a share.
  const bool drive =
      folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/');
  const bool share = folder.rfind(L"\\\\", 0) == 0;
  if (!drive && !share) return std::nullopt;
  return SystemFolderPath(folder);
}
