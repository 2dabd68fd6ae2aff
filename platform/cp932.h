// Code page 932 (Shift_JIS as Windows uses it) is the one text encoding inside the editor.
// Conversions to Unicode and to native paths happen only at the platform seam, through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cp932 {

// Shift_JIS lead bytes: 0x81-0x9F and 0xE0-0xFC. A lead byte and the byte after it form one
// character, whatever the second byte is (0x5C, 0x5B ... included).
inline bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Code page 932 bytes to UTF-8; nullopt when the bytes are not valid code page 932.
std::optional<std::string> ToUtf8(std::string_view text);
// UTF-8 to code page 932; nullopt when a character has no exact code page 932 form: a
// conversion that would not give the same text back is refused, never approximated.
std::optional<std::string> FromUtf8(std::string_view utf8);

// UTF-8 for showing a text that may hold bytes which do not decode: each such character
// becomes U+FFFD, the rest stays readable.
std::string ToUtf8Lenient(std::string_view text);

// The longest start of text of at most maxBytes bytes that never ends in the lead byte of a
// double-byte character.
std::string CutToBytes(std::string_view text, size_t maxBytes);

// UTF-8 literal of the source to code page 932; the literal must be representable.
std::string Literal(std::string_view utf8);

// A code page 932 path in the operating system's form: every single-byte backslash is a
// folder separator, a trail byte 0x5C never is. nullopt when the bytes do not decode.
std::optional<std::string> ToNativePath(std::string_view path);
// A native path back to code page 932 (folder separators stay '/'). nullopt unless ToNativePath
// gives exactly native back: a character without a code page 932 form, or a backslash in a
// native name (in code page 932 it would separate folders).
std::optional<std::string> FromNativePath(std::string_view native);

}  // namespace cp932
