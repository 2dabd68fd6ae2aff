/*
 * Changes and reports the process's current folder, converting between code page 932 and native
 * paths; since that folder belongs to the whole process, a change affects every relative path used
 * afterwards.
 */
#include "files/current_folder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "files/posix/native.h"
#include "platform/cp932.h"

bool EnterFolder(const std::string& path, std::string* reason) {
  auto native = cp932::ToNativePath(path);
  if (!native) {
    if (reason) *reason = posix::kNotCp932;
    return false;
  }
  // An empty path means staying where we are; chdir("") itself would fail.
  if (::chdir(native->empty() ? "." : native->c_str()) == 0) return true;
  if (reason) *reason = posix::ErrnoText(errno);
  return false;
}

bool EnterFolder(const FolderHandle& folder) {
  return folder.IsOpen() && ::fchdir(static_cast<int>(folder.Native())) == 0;
}

std::optional<std::string> CurrentFolder() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return std::nullopt;
  return cp932::FromNativePath(buffer);
}

std::optional<std::string> AbsolutePath(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  if (!native) return std::nullopt;
  std::error_code error;
  // Neither step needs the path to exist, and normalising works on the text alone: "a/../b"
  // becomes "b" even when a is a link.
  const std::filesystem::path absolute = std::filesystem::absolute(*native, error);
  if (error) return std::nullopt;
  return cp932::FromNativePath(absolute.lexically_normal().string());
}
