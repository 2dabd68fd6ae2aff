#include "files/path_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <string_view>

#include "files/file_name.h"
#include "platform/cp932.h"

namespace {

bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// The folded code page 932 form of a native name; nothing for a name that is none.
std::optional<std::string> FoldedKey(std::string_view native) {
  auto name = cp932::FromNativePath(native);
  if (!name) return std::nullopt;
  return FoldAsciiCase(*name);
}

}  // namespace

const PathLookup::Listing& PathLookup::ListingOf(const std::string& nativeFolder) {
  auto [it, added] = listings_.try_emplace(nativeFolder);
  if (!added) return it->second;
  Listing& listing = it->second;
  DIR* folder = ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str());
  if (!folder) return listing;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name(entry->d_name);
    auto key = FoldedKey(name);
    if (!key) continue;
    auto [best, first] = listing.try_emplace(*key, name);
    if (!first && name < best->second) best->second = std::string(name);
  }
  ::closedir(folder);
  return listing;
}

std::string PathLookup::Find(const std::string& path) {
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
      continue;
    }
    auto key = FoldedKey(part);
    const Listing& listing = ListingOf(found);
    auto match = key ? listing.find(*key) : listing.end();
    if (match == listing.end()) return path;
    found = Join(found, match->second);
  }
  auto back = cp932::FromNativePath(found);
  return back ? *back : path;
}

std::string FindPathIgnoringCase(const std::string& path) { return PathLookup().Find(path); }
