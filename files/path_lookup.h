// Paths written on Windows, whose file systems ignore letter case, found on systems that do
// not. Pilot folders are made on Windows: a script's "Pic\Base.PNG" means "pic/base.png".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Looks paths up for one open: each folder is read at most once, however many names are
// looked up in it (a script may name thousands of files in a folder of many more). Folders
// are assumed not to change while it lives.
class PathLookup {
 public:
  // The path of the file that path (code page 932) names on a system that ignores letter
  // case. path itself when it names something exactly; otherwise each folder and the
  // file name are looked up in turn: an exact name wins, else the entries equal to it ignoring
  // letter case (FoldNameCase), the first of them in byte order. path unchanged when some part
  // matches nothing (the open that follows then fails as for any missing file).
  std::string Find(const std::string& path);

 private:
  // A folder's entries, sorted by folded name, then by name: a folder of a hundred thousand
  // entries is two allocations, not a hundred thousand (fresh memory is slow to touch).
  struct Listing {
    std::string bytes;             // each entry: folded code page 932 name, NUL, native name, NUL
    std::vector<uint32_t> starts;  // where each entry begins in bytes, in sorted order
    // The native name of the first entry in byte order whose folded name is key.
    const char* Find(const std::string& key) const;
  };
  const Listing& ListingOf(const std::string& nativeFolder);

  std::map<std::string, Listing> listings_;
};

// One lookup with a lookup of its own. Every reader of names that come from a pilot folder
// (script paths, "pilot.txt", the message files) looks them up through a PathLookup first.
std::string FindPathIgnoringCase(const std::string& path);
