// bare_decode DIR: decodes every picture of DIR/pic with QImage and every clip of DIR/ogg
// with DecodeOggFile, nothing else: the reference that opening a pilot is measured against.
#include <QImage>
#include <cstdio>
#include <filesystem>

#include "sound/ogg_decoder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_decode DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  uint64_t pixels = 0, pcm = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "pic")) {
    QImage image(QString::fromStdString(entry.path().string()));
    if (image.isNull()) return 1;
    pixels += static_cast<uint64_t>(image.width()) * image.height();
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir / "ogg")) {
    auto clip = DecodeOggFile(entry.path().string());
    if (!clip) return 1;
    pcm += clip->total;
  }
  std::printf("%llu pixels, %llu PCM bytes\n", static_cast<unsigned long long>(pixels),
              static_cast<unsigned long long>(pcm));
  return 0;
}
