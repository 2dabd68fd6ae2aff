#include "pilot/folder_ops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "app/cp932.h"
#include "app/file_access.h"
#include "pilot/file_name.h"

bool MakeFolder(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  if (!native) return false;
  if (::mkdir(native->c_str(), 0755) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnterFolder(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  return native && ::chdir(native->c_str()) == 0;
}

bool ReplaceFile(const std::string& path, const void* data, size_t size) {
  auto target = cp932::ToNativePath(path);
  if (!target || size > std::numeric_limits<uint32_t>::max()) return false;
  // A name of our own in the same folder, so the rename stays within one file system.
  static std::atomic<unsigned> counter{0};
  std::string folder = FolderFromPath(path);
  std::string temporaryName = ".pilot-save-" + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++) + ".tmp";
  std::string temporary = folder.empty() ? temporaryName : JoinPath(folder, temporaryName);
  auto nativeTemporary = cp932::ToNativePath(temporary);
  if (!nativeTemporary) return false;

  FileHandle file;
  if (!file.OpenWrite(temporary)) return false;
  bool written = file.Write(data, static_cast<uint32_t>(size)) == static_cast<int64_t>(size);
  file.Close();
  if (written && std::rename(nativeTemporary->c_str(), target->c_str()) == 0) return true;
  std::remove(nativeTemporary->c_str());
  return false;
}

bool RemoveFile(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  if (!native) return false;
  return ::unlink(native->c_str()) == 0 || errno == ENOENT;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}
