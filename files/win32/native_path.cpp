#include "files/path.h"

// Windows separates folders with backslashes and slashes alike; "C:" alone names a drive's
// current folder, and a root ("C:\", "\") keeps its separator.
NativeSplit SplitNativePath(const std::string& path) {
  const size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos || slash < drive)
    return {path.substr(0, drive), path.substr(drive)};
  const bool root = slash == drive;
  return {path.substr(0, root ? slash + 1 : slash), path.substr(slash + 1)};
}

// Native names are UTF-8 inside the program: one UTF-16 unit per character, two for a
// character beyond the Basic Multilingual Plane (a four-byte sequence).
bool NativeNameFits(const std::string& nativeName) {
  size_t units = 0;
  for (unsigned char c : nativeName) {
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;
  }
  return units <= 255;
}
