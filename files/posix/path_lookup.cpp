#include "files/path_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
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

// The folded code page 932 form of a native name; nothing for a name that is none. Plain ASCII
// names (most of a large folder) are the same bytes in both forms, less the backslash, which
// no code page 932 name holds; they skip the converter.
std::optional<std::string> FoldedKey(std::string_view native) {
  bool ascii = true;
  for (char c : native) ascii &= static_cast<unsigned char>(c) < 0x80 && c != '\\';
  if (ascii) return FoldNameCase(std::string(native));
  auto name = cp932::FromNativePath(native);
  if (!name) return std::nullopt;
  return FoldNameCase(*name);
}

}  // namespace

const char* PathLookup::Listing::Find(const std::string& key) const {
  auto at = std::lower_bound(starts.begin(), starts.end(), key,
                             [&](uint32_t start, const std::string& k) {
                               return std::strcmp(bytes.data() + start, k.c_str()) < 0;
                             });
  if (at == starts.end() || bytes.data() + *at != key) return nullptr;
  return bytes.data() + *at + key.size() + 1;
}

const PathLookup::Listing& PathLookup::ListingOf(const std::string& nativeFolder) {
  auto [it, added] = listings_.try_emplace(nativeFolder);
  if (!added) return it->second;
  Listing& listing = it->second;
  const char* path = nativeFolder.empty() ? "." : nativeFolder.c_str();
  DIR* folder = ::opendir(path);
  if (!folder) return listing;
  // A folder's own size is near the bytes of its names: one block, seldom grown.
  struct stat st;
  if (::fstat(::dirfd(folder), &st) == 0 && st.st_size > 0)
    listing.bytes.reserve(std::min<size_t>(static_cast<size_t>(st.st_size) * 2, 64u << 20));
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name(entry->d_name);
    auto key = FoldedKey(name);
    if (!key || listing.bytes.size() > UINT32_MAX / 2) continue;
    listing.starts.push_back(static_cast<uint32_t>(listing.bytes.size()));
    listing.bytes.append(*key).push_back('\0');
    listing.bytes.append(name).push_back('\0');
  }
  ::closedir(folder);
  const char* bytes = listing.bytes.data();
  std::sort(listing.starts.begin(), listing.starts.end(), [bytes](uint32_t a, uint32_t b) {
    // Keys hold no NUL: the name after a key's NUL breaks ties in byte order.
    const int byKey = std::strcmp(bytes + a, bytes + b);
    if (byKey != 0) return byKey < 0;
    return std::strcmp(bytes + a + std::strlen(bytes + a) + 1,
                       bytes + b + std::strlen(bytes + b) + 1) < 0;
  });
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
    const char* match = key ? ListingOf(found).Find(*key) : nullptr;
    if (!match) return path;
    found = Join(found, match);
  }
  auto back = cp932::FromNativePath(found);
  return back ? *back : path;
}

std::string FindPathIgnoringCase(const std::string& path) { return PathLookup().Find(path); }
