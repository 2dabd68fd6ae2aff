/*
 * Gives the sound tests their files and measurements: it finds the pages of an Ogg stream, writes
 * files under UTF-8 paths, keeps a temporary folder for the life of an object, and counts open
 * handles or descriptors so that a test can compare before and after.
 */
#include "tests/sound/ogg_fixtures.h"

#include <vorbis/vorbisenc.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fixtures {

std::vector<size_t> PageOffsets(const std::string& ogg) {
  std::vector<size_t> offsets;
  size_t at = 0;
  // A page is a 27-byte header ending in the segment count, the segment sizes, then the body.
  // Sizes 255 and 10 make 27 + 2 + 265 = 294 bytes to the next page.
  while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
    offsets.push_back(at);
    const unsigned segments = static_cast<unsigned char>(ogg[at + 26]);
    size_t body = 0;
    for (unsigned i = 0; i < segments; ++i) body += static_cast<unsigned char>(ogg[at + 27 + i]);
    at += 27 + segments + body;
  }
  return offsets;
}

std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string WriteFile(const std::string& path, const std::string& bytes) {
  // The unnamed stream closes at the end of this statement, so the file is complete on return.
  std::ofstream(Utf8Path(path), std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TempDir::TempDir() {
  // A name no other test process picks: this process's id and a count of its own folders.
  static std::atomic<int> made{0};
  const std::string name =
      "sound-test-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(made.fetch_add(1));
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  // Clears what an earlier process with the same id may have left; create_directory returns false
  // for an existing folder.
  std::filesystem::remove_all(path);
  if (!std::filesystem::create_directory(path)) throw std::runtime_error("temporary folder");
  path_ = path.string();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw on a failed removal, which in a destructor
  // would end the process.
  std::filesystem::remove_all(path_, ignored);
}

#ifdef _WIN32
int OpenDescriptors() {
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

long CurrentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }
#else
int OpenDescriptors() {
  int count = 0;
  // The iterator's own descriptor is counted too, equally in each call, so differences hold.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }
#endif

}  // namespace fixtures
