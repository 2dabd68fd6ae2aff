#include "files/file_name.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "files/path.h"
#include "platform/cp932.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The single-byte ASCII letters in lower case, every other byte as it is: the fold of bytes
// that are no code page 932 text.
std::string FoldedBytes(const std::string& name) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size(); ++i) {
    if (cp932::IsLeadByte(static_cast<unsigned char>(folded[i]))) {
      ++i;  // a trail byte may look like a letter: "ア" is 0x83 0x41
    } else {
      folded[i] = LowerAscii(folded[i]);
    }
  }
  return folded;
}

// The letters code page 932 holds in both cases, as runs of the Unicode simple upper-case
// mapping: the upper-case letters first..last, each toLower code points below its lower-case
// partner. No other character of code page 932 (kana, kanji, U+212B ANGSTROM SIGN, whose
// lower-case form it lacks) has a partner, so two names are one name for NTFS, which compares
// names through their upper-case forms, exactly when they agree once each letter of these runs
// is taken to its partner. A table rather than the C library's towupper: that depends on a
// locale that may be missing at run time, and differs between systems.
struct CaseRun {
  char32_t first, last, toLower;
};
constexpr CaseRun kCaseRuns[] = {
    {0x0041, 0x005A, 0x20},  // A-Z
    {0x0391, 0x03A1, 0x20},  // Greek Alpha-Rho
    {0x03A3, 0x03AB, 0x20},  // Greek Sigma-Upsilon with dialytika
    {0x0400, 0x040F, 0x50},  // Cyrillic Ie with grave-Dzhe (Io)
    {0x0410, 0x042F, 0x20},  // Cyrillic A-Ya
    {0x2160, 0x216F, 0x10},  // Roman numerals One-One Thousand
    {0xFF21, 0xFF3A, 0x20},  // full-width A-Z
};

char32_t LowerPartner(char32_t c) {
  for (const CaseRun& run : kCaseRuns)
    if (c >= run.first && c <= run.last) return c + run.toLower;
  return c;
}

// Each letter of valid UTF-8 text taken to its lower-case partner. The partners' UTF-8 forms
// are as long as the letters' own.
std::string FoldedUtf8(std::string_view utf8) {
  std::string folded;
  folded.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 4 || i + length > utf8.size()) {  // no letter of the runs lies there
      folded.append(utf8.substr(i, length));
      i += length;
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    for (size_t k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    c = LowerPartner(c);
    if (length == 1) {
      folded.push_back(static_cast<char>(c));
    } else if (length == 2) {
      folded.push_back(static_cast<char>(0xC0 | (c >> 6)));
      folded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      folded.push_back(static_cast<char>(0xE0 | (c >> 12)));
      folded.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      folded.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    i += length;
  }
  return folded;
}

}  // namespace

bool IsWindowsDeviceName(const std::string& name) {
  std::string base = FoldNameCase(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "con" || base == "prn" || base == "aux" || base == "nul" || base == "conin$" ||
      base == "conout$")
    return true;
  return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

NameFault FaultOfName(const std::string& name) {
  // Bytes that are no code page 932 text cannot name a file: nothing else can be said of them.
  const auto native = cp932::ToNativePath(name);
  if (!native) return NameFault::NotCp932;
  if (name.empty() || name == "." || name == "..") return NameFault::Other;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (cp932::IsLeadByte(c)) {
      ++i;  // a trail byte is part of its character, never a separator or a forbidden sign
    } else if (c < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr) {
      return NameFault::Other;
    }
  }
  if (IsWindowsDeviceName(name)) return NameFault::DeviceName;
  // A trail byte is never a dot or a space, so the last byte tells. Nor may the name be too
  // long for the system's folder entries.
  if (name.back() == '.' || name.back() == ' ' || !NativeNameFits(*native)) return NameFault::Other;
  return NameFault::None;
}

bool IsPortableFileName(const std::string& name) { return FaultOfName(name) == NameFault::None; }

std::string FoldNameCase(const std::string& name) {
  // Most names are plain ASCII, which no conversion changes.
  if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; }))
    return FoldedBytes(name);
  // The system stores a name converted: two spellings of one character (0x81E0 and 0x8790,
  // "≒") are one name there, and the conversion back gives the one spelling of both.
  auto utf8 = cp932::ToUtf8(name);
  auto folded = utf8 ? cp932::FromUtf8(FoldedUtf8(*utf8)) : std::nullopt;
  return folded ? *folded : FoldedBytes(name);
}
