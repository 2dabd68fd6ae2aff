/*
 * Makes the files that tests work on and reads folders back in a form that can be compared with
 * ==. Paths come in as UTF-8 strings and pass through FromUtf8 before they reach the file system;
 * names found on disk return through ToUtf8. Pictures and clips are computed from their arguments,
 * encoded in memory and handed to WriteFile, which creates no folders, so the parent folder must
 * exist first.
 */
#include "tests/pilot/fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/common/ogg_encoder.h"
#include "tests/common/picture_files.h"

namespace fixtures {

// Paths are UTF-8 with forward slashes on every system, as the product takes native paths.
std::filesystem::path FromUtf8(const std::string& path) {
  // The char8_t string makes the path constructor read the bytes as UTF-8; plain chars would be
  // read in the system's own narrow encoding, which on Windows is usually a code page.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}
std::string ToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

TempDir::TempDir() {
  // A name nobody else holds: made here, never found (create_directory refuses one that is).
  static std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // An existing name makes create_directory return false, so another one is drawn. After 100
  // failures path_ stays empty, which the destructor checks.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "pilot-test-%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    std::error_code error;
    if (std::filesystem::create_directory(base / name, error)) path_ = ToUtf8(base / name);
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(FromUtf8(path_), ignored);
}

// A failed open also sets the fail state. Closing before the check matters, since bytes still
// buffered may fail only when flushed.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

// A file that cannot be opened gives an empty string, just as an empty file does; use Exists to
// tell them apart.
std::string ReadFile(const std::string& path) {
  std::ifstream in(FromUtf8(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(FromUtf8(path)); }

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(FromUtf8(path))) {
    names.push_back(ToUtf8(e.path().filename()));
  }
  // Directory iteration has no specified order, so tests could not compare lists without the sort.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> Tree(const std::string& path) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FromUtf8(path))) {
    std::string relative = ToUtf8(std::filesystem::relative(e.path(), FromUtf8(path)));
    tree[relative] = e.is_directory() ? "/" : ReadFile(ToUtf8(e.path()));
  }
  return tree;
}

bool MakePicture(const std::string& path, int width, int height, int seed, bool noise) {
  PixelBuffer image(width, height);
  uint32_t random = 12345u + static_cast<uint32_t>(seed);
  for (int y = 0; y < height; ++y) {
    uint32_t* line = image.Row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t jitter = 0;
      if (noise) {
        // The sequence starts from the seed alone, so equal arguments give equal pixels. The top
        // three bits are taken because the low bits of such a generator repeat after short
        // periods.
        random = random * 1664525u + 1013904223u;
        jitter = random >> 29;  // 0..7
      }
      // Channels wrap at 256: without noise, x = 40 and seed 1 give 281 & 0xFF = 25.
      const uint32_t red = (uint32_t(x) * 7 + uint32_t(seed) + jitter) & 0xFF;
      const uint32_t green = (uint32_t(y) * 5 + uint32_t(seed) * 3 + jitter) & 0xFF;
      const uint32_t blue = (uint32_t(x ^ y) + jitter) & 0xFF;
      line[x] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
  }
  // Qt's writers were the fixtures' first: JPEG at its default quality, PNG with the alpha.
  const std::string bytes = picture_files::NamesJpeg(path) ? picture_files::Jpeg(image, 75)
                                                           : picture_files::Png(image, true);
  return !bytes.empty() && WriteFile(path, bytes);
}

bool MakeOgg(const std::string& path, int channels, int rate, double seconds, int seed) {
  // A fraction of a frame is cut off; 0.5 s at 22050 makes 11025 frames. The seed changes only the
  // encoder's last argument, not the tone.
  const int frames = static_cast<int>(seconds * rate);
  const std::string bytes =
      EncodeOgg(channels, rate, Tone(channels, rate, frames, 0.4), 1234 + seed);
  return WriteFile(path, bytes);
}

}  // namespace fixtures
