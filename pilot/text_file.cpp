#include "pilot/text_file.h"

#include <algorithm>

#include "files/file_handle.h"
#include "platform/cp932.h"

std::string ToTextMode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

std::string FitTextFile(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  size_t end = 0;
  size_t stored = 0;  // the text-mode size of text's first end bytes
  while (end < text.size()) {
    const auto b = static_cast<unsigned char>(text[end]);
    size_t length = 1;
    if (cp932::IsLeadByte(b)) {
      length = 2;
    } else if (b == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      length = 2;  // a line end is never cut in two
    }
    if (end + length > text.size()) break;  // a lead byte without its trail byte
    // As ToTextMode: a line feed byte after anything but a carriage return byte takes one.
    size_t grows = 0;
    for (size_t i = end; i < end + length; ++i)
      grows += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    if (stored + length + grows > kTextFileLimit) break;
    stored += length + grows;
    end += length;
  }
  return std::string(text.substr(0, end));
}

std::string TextFileBytes(std::string_view text) { return ToTextMode(FitTextFile(text)); }

bool ReadTextFile(const std::string& path, std::string& text) {
  FileHandle file;
  if (!file.OpenRead(path)) return false;
  char buffer[kTextFileLimit + 1] = {};
  const auto wanted = static_cast<uint32_t>(std::clamp<int64_t>(file.Size(), 0, kTextFileLimit));
  int64_t read = file.Read(buffer, wanted);
  file.Close();
  if (read < 0) return false;
  text = FitTextFile(std::string_view(buffer, static_cast<size_t>(read)));
  return true;
}
