// bare_decode DIR: decodes every picture of DIR/pic with QImage and every clip of DIR/ogg
// with DecodeOggFile, nothing else: the reference that opening a pilot is measured against.
#include <cstdio>

#include "bench/common/bare_decoding.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_decode DIR\n");
    return 2;
  }
  auto done = DecodeFolderSerially(argv[1]);
  if (!done) return 1;
  std::printf("%llu pixels, %llu PCM bytes\n", static_cast<unsigned long long>(done->pixels),
              static_cast<unsigned long long>(done->pcmBytes));
  return 0;
}
