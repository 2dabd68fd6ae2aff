#include "tests/pilot/fixtures.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/ogg_encoder.h"

namespace fixtures {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pilot-test-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> Tree(const std::string& path) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(path)) {
    std::string relative = std::filesystem::relative(e.path(), path).string();
    tree[relative] = e.is_directory() ? "/" : ReadFile(e.path().string());
  }
  return tree;
}

bool MakePicture(const std::string& path, int width, int height, int seed, bool noise) {
  QImage image(width, height, QImage::Format_ARGB32);
  uint32_t random = 12345u + static_cast<uint32_t>(seed);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      int jitter = 0;
      if (noise) {
        random = random * 1664525u + 1013904223u;
        jitter = static_cast<int>(random >> 29);  // 0..7
      }
      line[x] = qRgba((x * 7 + seed + jitter) & 0xFF, (y * 5 + seed * 3 + jitter) & 0xFF,
                      ((x ^ y) + jitter) & 0xFF, 0xFF);
    }
  }
  return image.save(QString::fromStdString(path));
}

bool MakeOgg(const std::string& path, int channels, int rate, double seconds, int seed) {
  const int frames = static_cast<int>(seconds * rate);
  const std::string bytes =
      EncodeOgg(channels, rate, Tone(channels, rate, frames, 0.4), 1234 + seed);
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace fixtures
