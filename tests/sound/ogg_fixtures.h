// Ogg Vorbis files made on the spot with libvorbisenc, so the decoding tests need no binary
// fixtures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/ogg_encoder.h"

namespace fixtures {

// Offsets of the pages ("OggS" captures that carry a valid page header) in an Ogg file.
std::vector<size_t> PageOffsets(const std::string& ogg);

std::string WriteFile(const std::string& path, const std::string& bytes);

// A temporary folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Number of file descriptors this process holds.
int OpenDescriptors();
// A UTF-8 path (the system's form on POSIX systems) as the standard library's path: on
// Windows a narrow string would be read in the ANSI code page.
std::filesystem::path Utf8Path(const std::string& utf8);
long CurrentProcessId();

}  // namespace fixtures
