// The reference that opening a pilot is measured against: every picture of DIR/pic decoded
// with QImage and every clip of DIR/ogg with DecodeOggFile, one after another on one thread,
// each freed at once.
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "sound/ogg_decoder.h"

struct BareDecoded {
  int pictures = 0;
  int clips = 0;
  uint64_t pixels = 0;
  uint64_t pcmBytes = 0;
};

// Nothing when a file does not decode.
inline std::optional<BareDecoded> DecodeFolderSerially(const std::filesystem::path& dir) {
  BareDecoded done;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "pic")) {
    QImage image(QString::fromStdString(entry.path().string()));
    if (image.isNull()) return std::nullopt;
    ++done.pictures;
    done.pixels += static_cast<uint64_t>(image.width()) * image.height();
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir / "ogg")) {
    auto clip = DecodeOggFile(entry.path().string());
    if (!clip) return std::nullopt;
    ++done.clips;
    done.pcmBytes += clip->total;
  }
  return done;
}
