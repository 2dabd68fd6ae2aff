#include "files/path.h"

#include "platform/cp932.h"

namespace {

// Offset just after the last separator, 0 when there is none.
size_t NameStart(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    auto b = static_cast<unsigned char>(path[i]);
    if (cp932::IsLeadByte(b)) {
      ++i;
    } else if (b == '\\' || b == '/' || b == ':') {
      start = i + 1;
    }
  }
  return start;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

std::string FileNameFromPath(const std::string& path) { return path.substr(NameStart(path)); }

std::string FolderFromPath(const std::string& path) {
  size_t start = NameStart(path);
  if (start == 0) return {};
  // "/x" lives in the root folder, which has no name without its separator.
  // "D:x" lives in the drive's current folder, named with the colon.
  if (start == 1 || path[start - 1] == ':') return path.substr(0, start);
  return path.substr(0, start - 1);
}

std::filesystem::path FsPath(const std::string& native) {
  return std::filesystem::path(std::u8string(native.begin(), native.end()));
}

std::string NativeOf(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}
