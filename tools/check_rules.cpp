#include "tools/check_rules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/cp932.h"

namespace check_rules {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsDeviceName(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (EqualIgnoringAsciiCase(stem, device)) return true;
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
    return EqualIgnoringAsciiCase(stem.substr(0, 3), "COM") ||
           EqualIgnoringAsciiCase(stem.substr(0, 3), "LPT");
  return false;
}

}  // namespace

bool IsPortableFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (cp932::IsLeadByte(c) && i + 1 < name.size()) {
      ++i;  // a trail byte belongs to its character
      continue;
    }
    if (c < 0x20 || c == 0x7F || std::strchr("<>:\"/\\|?*", c)) return false;
  }
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}

bool DifferOnlyInCase(std::string_view a, std::string_view b) {
  return a != b && EqualIgnoringAsciiCase(a, b);
}

std::optional<std::string> ResolveScriptPath(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  if (!native) return std::nullopt;
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(fs::symlink_status(*native, error))) return *native;
  // Folder by folder, ignoring ASCII letter case where the exact name is not there.
  const fs::path wanted(*native);
  fs::path found = wanted.root_path();
  for (const fs::path& part : wanted.relative_path()) {
    fs::path exact = found / part;
    if (part == "." || part == ".." || fs::exists(fs::symlink_status(exact, error))) {
      found = exact;
      continue;
    }
    std::vector<std::string> matches;
    for (const auto& entry : fs::directory_iterator(found.empty() ? "." : found, error)) {
      const std::string name = entry.path().filename().string();
      if (EqualIgnoringAsciiCase(name, part.string())) matches.push_back(name);
    }
    if (matches.empty()) return std::nullopt;
    found /= *std::min_element(matches.begin(), matches.end());
  }
  return found.string();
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
