// Decodes one Ogg Vorbis file with DecodeOggFile, as the editor loads a voice clip.
//   decode_ogg FILE.ogg            decode only (what is timed)
//   decode_ogg FILE.ogg OUT.raw    and write the PCM raw, as `oggdec -R` does (to compare)
//   decode_ogg --memory FILE.ogg   print the peak resident memory before and after decoding,
//                                  in kB ("baseline peak"), read from the process's own status
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "sound/ogg_decoder.h"

namespace {

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool memory = argc == 3 && std::strcmp(argv[1], "--memory") == 0;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: decode_ogg [--memory] FILE.ogg [OUT.raw]\n");
    return 2;
  }
  const char* input = memory ? argv[2] : argv[1];
  const long baseline = memory ? PeakResidentKb() : 0;
  const auto clip = DecodeOggFile(input);
  if (!clip) {
    std::fprintf(stderr, "decode_ogg: %s does not decode\n", input);
    return 1;
  }
  if (memory) {
    std::printf("%ld %ld\n", baseline, PeakResidentKb());
  } else if (argc == 3) {
    FILE* out = std::fopen(argv[2], "wb");
    if (!out ||
        std::fwrite(clip->bytes.get() + kClipHeaderSize, 1, clip->total, out) != clip->total ||
        std::fclose(out) != 0) {
      std::fprintf(stderr, "decode_ogg: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
