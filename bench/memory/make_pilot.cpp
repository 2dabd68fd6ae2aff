// memory_make_pilot DIR [SECONDS]: the hostile pilot of the memory benchmark: 50 voice slots,
// each a copy of one long silent clip (SECONDS, default 600, of 44.1 kHz stereo: about 71 KB of
// Ogg Vorbis, 106 MB of PCM), so that the whole would decode to five times the pilot's sound
// budget; Animation0 plays slot 0 for one step, the others have none.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/ogg_encoder.h"
#include "tests/pilot/fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: memory_make_pilot DIR [SECONDS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const double seconds = argc == 3 ? std::atof(argv[2]) : 600;
  constexpr int kRate = 44100;
  std::error_code error;
  std::filesystem::create_directories(dir + "/ogg", error);
  if (error || !(seconds > 0)) {
    std::fprintf(stderr, "memory_make_pilot: cannot make %s\n", dir.c_str());
    return 1;
  }
  const std::string clip = fixtures::EncodeSilence(2, kRate, static_cast<size_t>(seconds * kRate));
  std::string script;
  for (int i = 0; i < 50; ++i) {
    const std::string name = "silence" + std::to_string(i) + ".ogg";
    fixtures::WriteFile(dir + "/ogg/" + name, clip);
    script += "LoadOgg(" + std::to_string(i) + ",\togg/" + name + ");\r\n";
  }
  script += "\r\n\r\nAnimation(0)\r\n#10; ChangePic(0);PlayOgg(0);\r\n";
  fixtures::WriteFile(dir + "/pilot.spt", script);
  fixtures::WriteFile(dir + "/pilot.txt", "Hostile");
  std::printf("%zu\n", clip.size());
  return 0;
}
