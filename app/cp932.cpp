#include "app/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace cp932 {
namespace {

// One iconv conversion of a whole string; nullopt on any invalid or unrepresentable input.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  bool ok = r != static_cast<size_t>(-1) && inLeft == 0;
  // A non-reversible conversion count > 0 means a character was approximated: refuse it.
  if (ok && r > 0) ok = false;
  if (ok) ok = iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::optional<std::string> ToUtf8(std::string_view text) { return Convert("UTF-8", "CP932", text); }

std::optional<std::string> FromUtf8(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8);
}

std::string Literal(std::string_view utf8) {
  auto r = FromUtf8(utf8);
  if (!r) throw std::logic_error("fixed text without a code page 932 form");
  return *r;
}

std::optional<std::string> ToNativePath(std::string_view path) {
  std::string slashed(path);
  for (size_t i = 0; i < slashed.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(slashed[i]);
    if (IsLeadByte(b)) {
      ++i;  // the trail byte belongs to the character, even when it is 0x5C
    } else if (b == '\\') {
      slashed[i] = '/';
    }
  }
  return ToUtf8(slashed);
}

std::optional<std::string> FromNativePath(std::string_view native) { return FromUtf8(native); }

}  // namespace cp932
