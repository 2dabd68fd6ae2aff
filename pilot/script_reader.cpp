/*
 * Scans a script held in one owned buffer and turns its arguments into tokens and numbers. Open
 * loads a file and hands its bytes to OpenText, which sets the cursor that the skipping and
 * reading methods then move forward. GetInt builds on ReadToken, NumberOf and ReadVariable and
 * keeps its text in the shared token buffer, so each such read overwrites the one before. Problems
 * met on the way are noted in problems_, and StatementPlace works out a line and column when
 * asked.
 */
#include "pilot/script_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "files/file_handle.h"
#include "platform/cp932.h"
#include "platform/modal.h"
#include "resources/texts.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsStop(char c) { return c == '=' || c == '(' || c == ')' || c == '[' || c == ']' || c == ';'; }

}  // namespace

int32_t DecimalValue(const char* token, const char** end) {
  const char* p = token;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Clamping inside the loop keeps the 64-bit value from overflowing on a long run of digits
    // while still consuming them all. The bound is one above INT32_MAX so that -2147483648 comes
    // out exact; the same digits without the sign are cut to 2147483647 below.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (end) *end = p;
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

ScriptReader::ScriptReader() {
  std::memset(floatVars, 0, sizeof floatVars);
  std::memset(intVars, 0, sizeof intVars);
  std::memset(token, 0, sizeof token);
}

bool ScriptReader::Open(const std::string& path) {
  cursor = nullptr;
  text.reset();
  std::memset(floatVars, 0, sizeof floatVars);
  FileImage image;
  if (!image.Load(path)) {
    openFailure_ = image.Failure();
    return false;
  }
  openFailure_.clear();
  OpenText(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  return true;
}

void ScriptReader::OpenText(std::string_view bytes) {
  std::memset(floatVars, 0, sizeof floatVars);
  // The old buffer is freed here, before the copy, so bytes must not point into the reader's own
  // text. The place pointers refer to that buffer too and are reset with it.
  text = std::make_unique<char[]>(bytes.size() + 1);
  statementStart_ = placeFrom_ = nullptr;
  if (!bytes.empty()) std::memcpy(text.get(), bytes.data(), bytes.size());
  text[bytes.size()] = '\0';
  cursor = text.get();
}

ScriptReader::Place ScriptReader::StatementPlace() const {
  if (!text || !statementStart_) return Place{};
  if (!placeFrom_ || placeFrom_ > statementStart_) {
    placeFrom_ = text.get();
    placeAt_ = Place{1, 1};
  }
  while (placeFrom_ < statementStart_) {
    // A statement that begins inside a character (the reader stepped into it byte by byte)
    // cuts it there.
    const size_t size =
        std::min(CharacterSize(placeFrom_), static_cast<size_t>(statementStart_ - placeFrom_));
    placeFrom_ += size;
    // A CR is never a lead byte, so every CR LF of the text ends a line here exactly once,
    // whichever character its CR belongs to.
    if (placeFrom_[-1] == '\n' && placeFrom_ - 1 > text.get() && placeFrom_[-2] == '\r') {
      placeAt_ = Place{placeAt_.line + 1, 1};
    } else {
      ++placeAt_.column;
    }
  }
  return placeAt_;
}

void ScriptReader::Close() {
  text.reset();
  cursor = nullptr;
  statementStart_ = placeFrom_ = nullptr;
}

size_t ScriptReader::CharacterSize(const char* p) {
  return cp932::IsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

bool ScriptReader::LooksAt(std::string_view keyword) const {
  if (!cursor) return false;
  // The text is NUL-terminated, so a mismatch ends the comparison before the end.
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (cursor[i] != keyword[i]) return false;
  }
  return true;
}

void ScriptReader::Advance(size_t count) {
  if (!cursor) return;
  while (count-- > 0 && *cursor != '\0') ++cursor;
}

void ScriptReader::SkipBlanks() {
  if (!cursor) return;
  while (IsBlank(*cursor)) ++cursor;
}

void ScriptReader::SkipLine() {
  if (!cursor) return;
  while (*cursor != '\0') {
    if (cursor[0] == '\r' && cursor[1] == '\n') {
      cursor += 2;
      return;
    }
    const size_t size = CharacterSize(cursor);
    // Stepping over this pair leaves the cursor on a lone LF, which the test above does not match,
    // so the scan runs on to the next CR LF.
    if (size == 2 && cursor[1] == '\r' && cursor[2] == '\n')
      problems_.set(static_cast<size_t>(ScriptProblem::CommentTakesNextLine));
    cursor += size;
  }
}

char* ScriptReader::ReadToken(char* dest, size_t size) {
  if (size == 0) return dest;
  dest[0] = '\0';
  if (!cursor) return dest;
  SkipBlanks();
  const char* start = cursor;
  size_t kept = 0;  // bytes of the whole characters that fit into dest
  bool separator = false;
  for (;;) {
    char c = *cursor;
    if (c == '\0' || IsStop(c) || (c == '\r' && cursor[1] == '\n')) break;
    if (c == ',') {
      separator = true;
      break;
    }
    cursor += CharacterSize(cursor);
    auto length = static_cast<size_t>(cursor - start);
    // length only grows, so kept stays at the last character boundary that leaves room for the
    // NUL. With size 4 and "ab" followed by a double-byte character, the lengths are 1, 2 and 4,
    // and kept ends at 2.
    if (length < size) kept = length;
  }
  std::memcpy(dest, start, kept);
  dest[kept] = '\0';
  // A comma is consumed with its token, while a stop character or line end stays under the cursor
  // for the caller.
  if (separator) ++cursor;
  return dest;
}

bool ScriptReader::CarriesPath(std::string_view path) {
  if (path.empty() || path.size() >= kPathSize) return false;
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (cp932::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < path.size()) {
      ++i;  // the trail byte belongs to the character, whatever its value
      continue;
    }
    if (c == '\0' || c == ',' || IsStop(c) ||
        (c == '\r' && i + 1 < path.size() && path[i + 1] == '\n'))
      return false;
  }
  return true;
}

int32_t ScriptReader::NumberOf(const char* digits) {
  const char* end = nullptr;
  const int32_t value = DecimalValue(digits, &end);
  // Digits typed full-width (an optional full-width sign, then 0x82 0x4F-0x58) end the
  // number where they begin.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(end[i]); };
  const size_t sign = byte(0) == 0x81 && (byte(1) == 0x7B || byte(1) == 0x7C) ? 2 : 0;
  if (byte(sign) == 0x82 && byte(sign + 1) >= 0x4F && byte(sign + 1) <= 0x58)
    problems_.set(static_cast<size_t>(ScriptProblem::FullWidthDigit));
  return value;
}

int32_t ScriptReader::BadVariable() {
  problems_.set(static_cast<size_t>(ScriptProblem::BadVariableNumber));
  ShowMessage(nullptr, texts::T().badVariable, texts::T().getInt, MbButtons::Ok, MbIcon::None);
  return 0;
}

int32_t ScriptReader::ReadVariable(bool isFloat) {
  SkipBlanks();
  Advance(1);  // '['
  ReadToken(token);
  auto index = static_cast<int16_t>(NumberOf(token));
  SkipBlanks();
  Advance(1);        // ']'
  ReadToken(token);  // the rest of the argument, with its separator
  // The range is checked only after the whole argument is consumed, so a bad number still leaves
  // the cursor past it. index has to be taken earlier, because the last ReadToken overwrites
  // token.
  if (index < 0 || index >= kVariableCount) return BadVariable();
  return isFloat ? static_cast<int32_t>(floatVars[index]) : intVars[index];
}

// A plain 12 gives 12, @5 and @int[5] both give intVars[5], and @float[5] gives floatVars[5] with
// its fraction dropped.
int32_t ScriptReader::GetInt() {
  SkipBlanks();
  if (Peek() != '@') return NumberOf(ReadToken(token));
  Advance(1);
  ReadToken(token);
  if (std::strcmp(token, "int") == 0) return ReadVariable(false);
  if (std::strcmp(token, "float") == 0) return ReadVariable(true);
  auto index = static_cast<int16_t>(NumberOf(token));
  if (index < 0 || index >= kVariableCount) return BadVariable();
  return intVars[index];
}
