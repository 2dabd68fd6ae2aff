#include "files/user_folders.h"

#include <cstdlib>

#include "files/win32/native.h"

std::optional<std::string> UserStateFolder() {
  // The environment's name, which the system sets at logon to the Local AppData known folder
  // (and a test can point elsewhere).
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return std::nullopt;
  const std::wstring folder(local);
  // Only a full path counts: a drive and its root, or a share.
  const bool drive = folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/');
  const bool share = folder.rfind(L"\\\\", 0) == 0;
  if (!drive && !share) return std::nullopt;
  return win32::PathFromWide(folder);
}
