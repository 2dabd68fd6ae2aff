// The reference that opening a pilot is measured against: every picture of DIR/pic decoded
// with QImage and every clip of DIR/ogg with DecodeOggFile, one after another on one thread,
// each freed at once.
#pragma once

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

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

// The same files split over threads threads (file i on thread i mod threads), each decoding
// its share one after another: how far the bare decoding itself gains from this machine's
// cores, the bound of any parallel open. Nothing when a file does not decode.
inline std::optional<BareDecoded> DecodeFolderOnThreads(const std::filesystem::path& dir,
                                                        unsigned threads) {
  std::vector<std::filesystem::path> pictures, clips;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "pic"))
    pictures.push_back(entry.path());
  for (const auto& entry : std::filesystem::directory_iterator(dir / "ogg"))
    clips.push_back(entry.path());
  std::vector<BareDecoded> shares(threads);
  std::vector<char> failed(threads, 0);
  {
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        BareDecoded& done = shares[t];
        for (size_t i = t; i < pictures.size(); i += threads) {
          QImage image(QString::fromStdString(pictures[i].string()));
          if (image.isNull()) failed[t] = 1;
          ++done.pictures;
          done.pixels += static_cast<uint64_t>(image.width()) * image.height();
        }
        for (size_t i = t; i < clips.size(); i += threads) {
          auto clip = DecodeOggFile(clips[i].string());
          if (!clip) failed[t] = 1;
          ++done.clips;
          done.pcmBytes += clip ? clip->total : 0;
        }
      });
    }
  }
  if (std::count(failed.begin(), failed.end(), 1) != 0) return std::nullopt;
  BareDecoded all;
  for (const BareDecoded& share : shares) {
    all.pictures += share.pictures;
    all.clips += share.clips;
    all.pixels += share.pixels;
    all.pcmBytes += share.pcmBytes;
  }
  return all;
}
