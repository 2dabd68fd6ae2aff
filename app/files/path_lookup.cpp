#include "app/files/path_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "platform/cp932.h"

namespace {

bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compared in the native (UTF-8) form, where no byte of a multi-byte character is ASCII; in
// code page 932 a trail byte may be a letter and must not be folded.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// The first entry of folder, in byte order, equal to name ignoring ASCII case.
std::optional<std::string> FindEntry(const std::string& folder, std::string_view name) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view candidate(entry->d_name);
    if (EqualIgnoringAsciiCase(candidate, name) && (!best || candidate < *best))
      best = std::string(candidate);
  }
  ::closedir(listing);
  return best;
}

}  // namespace

std::string FindPathIgnoringCase(const std::string& path) {
  const auto native = cp932::ToNativePath(path);
  if (!native || native->empty() || Exists(*native)) return path;

  std::string found = native->front() == '/' ? "/" : "";
  size_t start = 0;
  while (start <= native->size()) {
    size_t end = native->find('/', start);
    if (end == std::string::npos) end = native->size();
    const std::string_view part = std::string_view(*native).substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    const std::string exact = Join(found, part);
    if (part == "." || part == ".." || Exists(exact)) {
      found = exact;
    } else if (auto entry = FindEntry(found, part)) {
      found = Join(found, *entry);
    } else {
      return path;
    }
  }
  auto back = cp932::FromNativePath(found);
  return back ? *back : path;
}
