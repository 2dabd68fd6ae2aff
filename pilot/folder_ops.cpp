#include "pilot/folder_ops.h"

#include <atomic>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>

#include "app/files/file_access.h"
#include "pilot/file_name.h"
#include "platform/cp932.h"

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> NativePath(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  if (!native) return std::nullopt;
  return fs::path(*native);
}

// A name of our own for the file being written; the token keeps two processes apart.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  static const std::string token = std::to_string(std::random_device{}());
  return ".pilot-save-" + token + "-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

bool MakeFolder(const std::string& path) {
  auto native = NativePath(path);
  std::error_code error;
  if (!native) return false;
  fs::create_directory(*native, error);
  return fs::is_directory(*native, error);
}

bool EnterFolder(const std::string& path) {
  auto native = NativePath(path);
  std::error_code error;
  if (!native) return false;
  fs::current_path(*native, error);
  return !error;
}

bool ReplaceFile(const std::string& path, const void* data, size_t size) {
  auto target = NativePath(path);
  if (!target || size > std::numeric_limits<uint32_t>::max()) return false;
  // Next to the target, so the rename stays within one file system.
  const std::string folder = FolderFromPath(path);
  const std::string temporary =
      folder.empty() ? TemporaryName() : JoinPath(folder, TemporaryName());
  auto nativeTemporary = NativePath(temporary);
  if (!nativeTemporary) return false;

  FileHandle file;
  if (!file.OpenWrite(temporary)) return false;
  bool written = file.Write(data, static_cast<uint32_t>(size)) == static_cast<int64_t>(size);
  file.Close();
  std::error_code error;
  if (written) {
    fs::rename(*nativeTemporary, *target, error);
    if (!error) return true;
  }
  fs::remove(*nativeTemporary, error);
  return false;
}

bool RemoveFile(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return false;
  std::error_code error;
  fs::remove(*native, error);
  return !error;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}
