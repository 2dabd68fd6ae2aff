/*
 * Walks an Ogg file's page framing in memory and counts the process's open handles or descriptors,
 * so tests can damage chosen pages and notice leaks.
 */
#include "tests/sound/ogg_fixtures.h"

#include <vorbis/vorbisenc.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cmath>
#include <filesystem>

namespace fixtures {

std::vector<size_t> PageOffsets(const std::string& ogg) {
  std::vector<size_t> offsets;
  size_t at = 0;
  while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
    offsets.push_back(at);
    const unsigned segments = static_cast<unsigned char>(ogg[at + 26]);
    size_t body = 0;
    for (unsigned i = 0; i < segments; ++i) body += static_cast<unsigned char>(ogg[at + 27 + i]);
    // Segment sizes of 255 and 10 give 27 + 2 + 265, so the next page starts 294 bytes on.
    at += 27 + segments + body;
  }
  return offsets;
}

#ifdef _WIN32
int OpenDescriptors() {
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return static_cast<int>(count);
}
#else
int OpenDescriptors() {
  int count = 0;
  // The iteration's own descriptor is counted too, so only differences between two calls mean
  // anything.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}
#endif

}  // namespace fixtures
