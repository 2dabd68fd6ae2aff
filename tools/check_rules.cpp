/*
 * Answers questions about single paths by asking the file system at the time of the call, and
 * keeps no state. Lookups go through code page 932 paths, so a name that cannot be converted
 * counts as not found.
 */
#include "tools/check_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "files/file_handle.h"
#include "files/folder_ops.h"
#include "files/path.h"
#include "files/path_lookup.h"
#include "platform/cp932.h"

namespace check_rules {

std::optional<std::string> ResolveScriptPath(const std::string& path) {
  const std::string found = FindPathIgnoringCase(path);
  auto native = cp932::ToNativePath(found);
  if (!native || KindAtPath(found) == EntryKind::Missing) return std::nullopt;
  return native;
}

FileState Examine(const std::string& nativePath) {
  // Readable is what the readers themselves can open and hold: the file layer's one rule.
  auto path = cp932::FromNativePath(nativePath);
  if (!path || KindAtPath(*path) == EntryKind::Missing) return FileState::Missing;
  FileHandle file;
  // Opening comes first because the size is asked of the open file. A size of 4294967295 bytes
  // still passes; one byte more does not.
  if (!file.OpenRead(*path) || file.Size() > int64_t{UINT32_MAX}) return FileState::Unreadable;
  return FileState::Readable;
}

bool IsOutside(const std::string& nativePath, const std::string& nativeFolder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file = fs::weakly_canonical(fs::absolute(FsPath(nativePath), error), error);
  const fs::path folder = fs::weakly_canonical(fs::absolute(FsPath(nativeFolder), error), error);
  // Compares whole path components, not characters. For folder /a/b, /a/b/c is inside and /a/bc is
  // outside; the folder itself also counts as outside.
  auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folderEnd != folder.end() || fileAt == file.end();
}

}  // namespace check_rules
