#include "platform/control_text.h"

#include "platform/cp932.h"

namespace control_text {
namespace {

// The length of the UTF-8 sequence a byte starts; a stray byte counts as one.
size_t SequenceLength(unsigned char b) {
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string CutToBuffer(std::string_view text, size_t bufferSize) {
  return bufferSize == 0 ? std::string() : cp932::CutToBytes(text, bufferSize - 1);
}

std::string Cp932Dropping(std::string_view utf8) {
  if (auto whole = cp932::FromUtf8(utf8)) return *whole;
  std::string kept;
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = SequenceLength(static_cast<unsigned char>(utf8[i]));
    if (auto one = cp932::FromUtf8(utf8.substr(i, length))) kept += *one;
    i += length;
  }
  return kept;
}

}  // namespace control_text
