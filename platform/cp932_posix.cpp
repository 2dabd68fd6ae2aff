#include <iconv.h>

#include "platform/cp932_convert.h"

namespace cp932::system {
namespace {

// One converter per direction and thread, opened once: opening one costs more than most
// conversions.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The whole string converted; nullopt on any invalid or unrepresentable input.
  std::optional<std::string> operator()(std::string_view in) {
    if (!ok()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    // A count of non-reversible conversions above 0 means a character was approximated.
    if (r == static_cast<size_t>(-1) || r > 0 || inLeft != 0) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
      return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> DecodeToUtf8(std::string_view cp932) {
  thread_local Converter convert("UTF-8", "CP932");
  return convert(cp932);
}

std::optional<std::string> EncodeFromUtf8(std::string_view utf8) {
  thread_local Converter convert("CP932", "UTF-8");
  return convert(utf8);
}

}  // namespace cp932::system
