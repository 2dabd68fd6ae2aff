#include "pilot/file_name.h"

#include <cstring>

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

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 name devices on Windows, whatever follows the
// first dot, and whatever their case; spaces before the dot do not count.
bool IsDeviceName(const std::string& name) {
  std::string base = FoldAsciiCase(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
  return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::string FileNameFromPath(const std::string& path) { return path.substr(NameStart(path)); }

std::string FolderFromPath(const std::string& path) {
  size_t start = NameStart(path);
  if (start == 0) return {};
  // "/x" lives in the root folder, which has no name without its separator.
  // "D:x" lives in the drive's current folder, named with the colon.
  if (start == 1 || path[start - 1] == ':') return path.substr(0, start);
  return path.substr(0, start - 1);
}

bool IsPortableFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (cp932::IsLeadByte(c)) {
      ++i;  // a trail byte is part of its character, never a separator or a forbidden sign
    } else if (c < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr) {
      return false;
    }
  }
  // A trail byte is never a dot or a space, so the last byte tells.
  if (name.back() == '.' || name.back() == ' ' || IsDeviceName(name)) return false;
  // Bytes that are no code page 932 text cannot name a file either.
  return cp932::ToNativePath(name).has_value();
}

std::string FoldAsciiCase(const std::string& name) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size(); ++i) {
    if (cp932::IsLeadByte(static_cast<unsigned char>(folded[i]))) {
      ++i;  // a trail byte may look like a letter ("ア" is 0x83 0x41)
    } else {
      folded[i] = LowerAscii(folded[i]);
    }
  }
  return folded;
}
