#include "tools/check_rules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "files/path_lookup.h"
#include "platform/cp932.h"

namespace check_rules {

std::optional<std::string> ResolveScriptPath(const std::string& path) {
  auto native = cp932::ToNativePath(FindPathIgnoringCase(path));
  if (!native) return std::nullopt;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(*native, error)))
    return std::nullopt;
  return native;
}

FileState Examine(const std::string& nativePath) {
  struct stat info {};
  if (::stat(nativePath.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
  if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > UINT32_MAX)
    return FileState::Unreadable;
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileState::Unreadable;
  ::close(fd);
  return FileState::Readable;
}

bool IsOutside(const std::string& nativePath, const std::string& nativeFolder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file = fs::weakly_canonical(fs::absolute(nativePath, error), error);
  const fs::path folder = fs::weakly_canonical(fs::absolute(nativeFolder, error), error);
  auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folderEnd != folder.end() || fileAt == file.end();
}

}  // namespace check_rules
