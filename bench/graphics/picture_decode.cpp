// picture_decode DIR RUNS: every picture of DIR/pic decoded as an open decodes it (into
// texels in its texture's layout), one after another on one thread, from bytes already in
// memory; prints the median of RUNS rounds. Run it on the full benchmark pilot
// (pilot_make_pilot) to compare decoders.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/sprite.h"
#include "graphics/texture_loader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture_decode DIR RUNS\n");
    return 2;
  }
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(argv[1]) / "pic")) {
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const int runs = std::max(1, std::atoi(argv[2]));
  std::vector<double> times;
  uint64_t pixels = 0;
  for (int run = 0; run < runs + 1; ++run) {  // the first round warms up, untimed
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
      DecodedPicture picture =
          Sprite::DecodePictureBytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
      if (Failed(picture.decodeResult)) {
        std::fprintf(stderr, "picture_decode: a picture did not decode\n");
        return 1;
      }
      if (run == 0) pixels += uint64_t(picture.info.Width) * picture.info.Height;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (run > 0) times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  std::printf("picture_decode: %zu pictures, %llu pixels, median %.1f ms (min %.1f, max %.1f)\n",
              files.size(), static_cast<unsigned long long>(pixels), times[times.size() / 2],
              times.front(), times.back());
  return 0;
}
