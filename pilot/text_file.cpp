/*
 * Converts line ends for writing and reads a short file back as it stands, so text read back keeps
 * its carriage returns.
 */
#include "pilot/text_file.h"

#include <algorithm>
#include <cstring>

#include "files/file_handle.h"

std::string ToTextMode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

bool ReadTextFile(const std::string& path, std::string& text) {
  FileHandle file;
  if (!file.OpenRead(path)) return false;
  // The extra byte holds the terminator after a full 255-byte read; strlen then ends the text at
  // the first zero byte.
  char buffer[kTextFileLimit + 1] = {};
  const auto wanted = static_cast<uint32_t>(std::clamp<int64_t>(file.Size(), 0, kTextFileLimit));
  int64_t read = file.Read(buffer, wanted);
  file.Close();
  if (read < 0) return false;
  buffer[read] = '\0';
  text.assign(buffer, std::strlen(buffer));
  return true;
}
