// What tells that a file changed on disk without reading it: which file its name leads to,
// its size and its modification time. A program that saves by writing a new file and
// renaming it into place changes the first; one that writes in place, the others.
#pragma once

#include <cstdint>
#include <string>

struct FileStamp {
  bool present = false;  // false: nothing (or nothing readable) is there
  uint64_t device = 0;
  uint64_t file = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of what path (code page 932) names, following links.
FileStamp StampAtPath(const std::string& path);
