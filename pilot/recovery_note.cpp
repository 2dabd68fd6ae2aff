#include "pilot/recovery_note.h"

#include <cstddef>

namespace {

constexpr char kFirstLine[] = "pilot-editor recovery 2\n";
constexpr char kFolder[] = "folder ";
constexpr char kEdited[] = "edited ";

// A decimal number of at most 18 digits at bytes[at...], up to a line feed; at moves past it.
bool ReadNumberLine(const std::string& bytes, size_t& at, int64_t& number) {
  size_t end = bytes.find('\n', at);
  if (end == std::string::npos || end == at || end - at > 18) return false;
  int64_t value = 0;
  for (size_t i = at; i < end; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
    value = value * 10 + (bytes[i] - '0');
  }
  number = value;
  at = end + 1;
  return true;
}

bool Expect(const std::string& bytes, size_t& at, const char* text) {
  const std::string expected(text);
  if (bytes.compare(at, expected.size(), expected) != 0) return false;
  at += expected.size();
  return true;
}

RecoveryInfo Unknown() {
  RecoveryInfo info;
  info.originKnown = false;
  return info;
}

// The time is the last line, read from the end, so that a damaged folder leaves it readable.
int64_t LastLineNumber(const std::string& bytes, const char* prefix) {
  if (bytes.size() < 2 || bytes.back() != '\n') return 0;
  const size_t start = bytes.rfind('\n', bytes.size() - 2);
  size_t at = start == std::string::npos ? 0 : start + 1;
  int64_t time = 0;
  if (!Expect(bytes, at, prefix) || !ReadNumberLine(bytes, at, time)) return 0;
  return time;
}

// Two lines, the folder's and the time's; a folder name that held a line feed made more.
RecoveryInfo ParseFirstForm(const std::string& bytes) {
  RecoveryInfo info = Unknown();
  info.writtenAt = LastLineNumber(bytes, "");
  const size_t first = bytes.find('\n');
  if (info.writtenAt != 0 && bytes.find('\n', first + 1) == bytes.size() - 1) {
    info.origin = bytes.substr(0, first);
    info.originKnown = true;
  }
  return info;
}

}  // namespace

std::string RecoveryNoteBytes(const RecoveryInfo& info) {
  return kFirstLine + std::string(kFolder) + std::to_string(info.origin.size()) + "\n" +
         info.origin + "\n" + kEdited + std::to_string(info.writtenAt) + "\n";
}

RecoveryInfo ParseRecoveryNote(const std::string& bytes) {
  size_t at = 0;
  if (!Expect(bytes, at, kFirstLine)) return ParseFirstForm(bytes);
  RecoveryInfo info = Unknown();
  info.writtenAt = LastLineNumber(bytes, kEdited);
  int64_t length = 0;
  const std::string after = "\nedited";
  if (Expect(bytes, at, kFolder) && ReadNumberLine(bytes, at, length) &&
      static_cast<uint64_t>(length) <= bytes.size() - at &&
      bytes.compare(at + static_cast<size_t>(length), after.size(), after) == 0) {
    info.origin = bytes.substr(at, static_cast<size_t>(length));
    info.originKnown = true;
  }
  return info;
}
