// The text rules of controls that both window systems share: where a sorted list puts a line,
// what a program reads back of a text it set, and how a read is cut to the caller's buffer.
// Each back end only converts between its own string type and UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace control_text {

// Where a sorted list or combo puts a new line: after every line whose code page 932 bytes are
// not greater (byte order, as the game sorts, never the locale's). Lines that come in order go
// to the end after one comparison, so filling is linear. bytesAt(i) gives line i's bytes.
template <typename BytesAt>
int SortedPosition(int count, BytesAt bytesAt, const std::string& text) {
  if (count == 0 || !(text < bytesAt(count - 1))) return count;
  int low = 0, high = count - 1;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (text < bytesAt(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

// The first bytes of a text that fit a buffer of bufferSize bytes with its terminating zero:
// at most bufferSize - 1 bytes, and never the lead byte of a double-byte character alone.
std::string CutToBuffer(std::string_view text, size_t bufferSize);

// The code page 932 form of UTF-8 text, leaving out the characters that have none.
std::string Cp932Dropping(std::string_view utf8);

// The bytes a program last set on a control and how the control showed them. Some code page
// 932 characters share one Unicode form, so the bytes are read back unchanged while the shown
// text is untouched; once the user edits it, the shown text is what counts.
template <typename Shown>
struct SetText {
  std::string bytes;
  Shown shown;

  // toUtf8 turns the back end's string into UTF-8.
  template <typename ToUtf8>
  std::string Read(const Shown& now, size_t bufferSize, ToUtf8 toUtf8) const {
    if (now == shown) return CutToBuffer(bytes, bufferSize);
    return CutToBuffer(Cp932Dropping(toUtf8(now)), bufferSize);
  }
};

}  // namespace control_text
