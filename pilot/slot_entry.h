// Picture and sound slots. Each slot keeps its source file's complete bytes, so that saving
// copies them without going back to the source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/sprite.h"
#include "pilot/folder_ops.h"
#include "sound/voice.h"

// Replaces size and data with the file's bytes. False (size 0, no data) when the file cannot
// be opened or read whole. An empty file gives present, empty data.
bool LoadSlotFile(const std::string& path, uint32_t& size, std::unique_ptr<uint8_t[]>& data);

struct PictureEntry {
  PictureEntry() = default;
  ~PictureEntry() { Clear(); }
  PictureEntry(const PictureEntry&) = delete;
  PictureEntry& operator=(const PictureEntry&) = delete;

  bool LoadFileData(const std::string& path) {
    fileMode = PermissionBits(path);
    return LoadSlotFile(path, fileSize, fileData);
  }
  // Empties names and bytes and releases the texture.
  void Clear();
  bool HoldsFile() const { return fileData != nullptr; }

  std::string directory;
  std::string fileName;
  Sprite sprite;
  uint32_t fileSize = 0;
  std::unique_ptr<uint8_t[]> fileData;
  uint32_t fileMode = kNewFileMode;  // the source file's permission bits, which its copy keeps
};

struct SoundEntry {
  SoundEntry() = default;
  ~SoundEntry() { Clear(); }
  SoundEntry(const SoundEntry&) = delete;
  SoundEntry& operator=(const SoundEntry&) = delete;

  bool LoadFileData(const std::string& path) {
    fileMode = PermissionBits(path);
    return LoadSlotFile(path, fileSize, fileData);
  }
  // Empties names and bytes, then stops and releases the voice.
  void Clear();
  bool HoldsFile() const { return fileData != nullptr; }

  std::string directory;
  std::string fileName;
  Voice voice;
  uint32_t fileSize = 0;
  std::unique_ptr<uint8_t[]> fileData;
  uint32_t fileMode = kNewFileMode;  // the source file's permission bits, which its copy keeps
};
