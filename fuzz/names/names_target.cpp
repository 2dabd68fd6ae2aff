// The case-insensitive lookup of names written on Windows, on a small fixed tree, and the
// rule for the names a pilot folder may hold. A lookup never leaves the folder it is given,
// lets an exact name win, takes the first case twin in byte order, and never treats a trail
// byte as a letter.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "files/file_name.h"
#include "files/path_lookup.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/scratch_folder.h"
#include "platform/cp932.h"

namespace {

namespace fs = std::filesystem;

// Code page 932 names of the tree: case twins, trail bytes that look like letters ("ア" is
// 0x83 0x41, "チ" 0x83 0x60, "ヂ" 0x83 0x61) or like a backslash ("ソ" is 0x83 0x5C), and a
// native name with a backslash in it, which no code page 932 path may reach.
const char* const kTree[] = {
    "pic/base.png", "pic/Base.PNG",   "Pic/face.png", "ogg/Voice.ogg",  "\x83\x41.png",
    "\x83\x61.png", "\x83\x5C/a.png", "x/y.png",      "sub/deep/Z.TXT", "sub/Deep/z.txt",
};

const std::string& Root() {
  static const std::string root = [] {
    const std::string folder = FreshScratchFolder("tree");
    for (const char* name : kTree) {
      const fs::path native = folder + "/" + *cp932::ToNativePath(name);
      fs::create_directories(native.parent_path());
      std::ofstream(native) << name;
    }
    std::ofstream(folder + "/x\\y.png") << "not reachable";
    return folder;
  }();
  return root;
}

bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

// The names of a code page 932 path between its separators, empty ones left out.
std::vector<std::string> Parts(std::string_view path) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < path.size(); ++i) {
    const auto b = static_cast<unsigned char>(path[i]);
    if (b == '/' || b == '\\') {
      parts.emplace_back();
    } else {
      parts.back() += path[i];
      if (cp932::IsLeadByte(b) && i + 1 < path.size()) parts.back() += path[++i];
    }
  }
  std::erase(parts, std::string());
  return parts;
}

// Whether found differs from asked in the letter case of single-byte letters only.
bool SameIgnoringCase(const std::string& asked, const std::string& found) {
  if (asked.size() != found.size()) return false;
  for (size_t i = 0; i < asked.size(); ++i) {
    const auto a = static_cast<unsigned char>(asked[i]);
    if (cp932::IsLeadByte(a) && i + 1 < asked.size()) {
      if (found[i] != asked[i] || found[i + 1] != asked[i + 1]) return false;  // never folded
      ++i;
    } else if (a != static_cast<unsigned char>(found[i]) &&
               !(std::isalpha(a) && (a ^ 0x20) == static_cast<unsigned char>(found[i]))) {
      return false;
    }
  }
  return true;
}

void ExpectLookup(const std::string& relative) {
  const std::string& root = Root();
  const std::string asked = root + "/" + relative;
  const std::string found = PathLookup().Find(asked);
  const auto native = cp932::ToNativePath(asked);
  if (!native) {
    FUZZ_EXPECT(found == asked, "a path that is no code page 932 text is left as it is");
    return;
  }
  if (Exists(*native)) {
    FUZZ_EXPECT(found == asked, "an exact name wins");
    return;
  }
  if (found == asked) return;  // nothing answers
  const std::vector<std::string> askedParts = Parts(asked), foundParts = Parts(found);
  const auto foundNative = cp932::ToNativePath(found);
  FUZZ_EXPECT(foundNative, "a path found has a native form");
  // "." and ".." are taken as they are, unchecked, so only a path without them must exist.
  const bool dots = std::find(askedParts.begin(), askedParts.end(), ".") != askedParts.end();
  FUZZ_EXPECT(askedParts.size() == foundParts.size(), "the same folders");
  const bool leaves = std::find(askedParts.begin(), askedParts.end(), "..") != askedParts.end();
  if (!dots && !leaves) FUZZ_EXPECT(Exists(*foundNative), "a path found names something");
  if (!leaves) {
    FUZZ_EXPECT(found.compare(0, root.size() + 1, root + "/") == 0 &&
                    std::find(foundParts.begin(), foundParts.end(), "..") == foundParts.end(),
                "never outside the folder");
  }
  std::string folder;  // native
  for (size_t i = 0; i < askedParts.size(); ++i) {
    FUZZ_EXPECT(SameIgnoringCase(askedParts[i], foundParts[i]),
                "only the case of single-byte letters differs");
    const std::string foundPart = *cp932::ToNativePath(foundParts[i]);
    if (askedParts[i] != foundParts[i]) {
      FUZZ_EXPECT(!Exists(folder + "/" + *cp932::ToNativePath(askedParts[i])),
                  "an exact name wins in every folder");
      // The first case twin in byte order.
      for (const auto& entry : fs::directory_iterator(folder.empty() ? "/" : folder)) {
        const std::string name = entry.path().filename().string();
        const auto name932 = cp932::FromNativePath(name);
        if (name932 && FoldNameCase(*name932) == FoldNameCase(askedParts[i]))
          FUZZ_EXPECT(foundPart <= name, "the first case twin in byte order");
      }
    }
    folder += "/" + foundPart;
  }
}

void ExpectNameRule(const std::string& name) {
  const bool portable = IsPortableFileName(name);
  FUZZ_EXPECT(portable == IsPortableFileName(FoldNameCase(name)),
              "case twins are both portable or neither");
  if (!portable) return;
  FUZZ_EXPECT(Parts(name).size() == 1 && Parts(name)[0] == name, "one name, no folders");
  const auto native = cp932::ToNativePath(name);
  FUZZ_EXPECT(native && native->find('/') == std::string::npos && *native != "." && *native != "..",
              "a portable name is one native name");
  // Characters with two code page 932 forms come back in one of them: the same file.
  const auto back = cp932::FromNativePath(*native);
  FUZZ_EXPECT(back && cp932::ToNativePath(*back) == native && IsPortableFileName(*back),
              "a portable name's native name comes back as a portable name of the same file");
  FUZZ_EXPECT(name.back() != '.' && name.back() != ' ', "no trailing dot or space");
}

// Whether the path's ".." parts climb above the folder it starts from (into the whole system,
// which is slow to list and not what the tree is for).
bool Climbs(std::string_view path) {
  int depth = 0;
  for (const std::string& part : Parts(path)) {
    depth += part == ".." ? -1 : part == "." ? 0 : 1;
    if (depth < 0) return true;
  }
  return false;
}

}  // namespace

int FuzzNames(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\0') != std::string::npos) return 0;  // no path or name holds one
  ExpectNameRule(bytes);
  if (Climbs(bytes)) return 0;
  ExpectLookup(bytes);
  return 0;
}
