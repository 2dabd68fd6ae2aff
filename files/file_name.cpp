#include "files/file_name.h"

#include <cstring>

#include "files/path.h"
#include "platform/cp932.h"

namespace {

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
  // Bytes that are no code page 932 text cannot name a file either, nor a name too long for
  // the system's folder entries.
  const auto native = cp932::ToNativePath(name);
  return native && NativeNameFits(*native);
}

std::string FoldAsciiCase(const std::string& name) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size(); ++i) {
    if (cp932::IsLeadByte(static_cast<unsigned char>(folded[i]))) {
      ++i;
    } else {
      folded[i] = LowerAscii(folded[i]);
    }
  }
  return folded;
}
