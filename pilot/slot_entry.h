// Picture and sound slots. Each slot keeps its source file's complete bytes, so that saving
// copies them without going back to the source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "graphics/sprite.h"
#include "graphics/texture_loader.h"
#include "pilot/folder_ops.h"
#include "sound/ogg_decoder.h"
#include "sound/voice.h"

// A slot's file as read on any thread: what LoadFileData leaves in the slot.
struct SlotFileRead {
  bool read = false;  // false: size 0, no data
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> data;
  uint32_t mode = kNewFileMode;
};
SlotFileRead ReadSlotFile(const std::string& path);

// What both kinds of slot hold: where the file was added from, its name, and its bytes.
struct SlotFile {
  SlotFile() = default;
  SlotFile(const SlotFile&) = delete;
  SlotFile& operator=(const SlotFile&) = delete;

  // Replaces size and data with the file's bytes. False (size 0, no data) when the file cannot
  // be read whole. An empty file gives present, empty data.
  bool LoadFileData(const std::string& path);
  // The same from a file read beforehand; the result is the read's.
  bool TakeFileData(SlotFileRead&& file);
  bool HoldsFile() const { return fileData != nullptr; }

  std::string directory;
  std::string fileName;
  uint32_t fileSize = 0;
  std::unique_ptr<uint8_t[]> fileData;
  uint32_t fileMode = kNewFileMode;  // the source file's permission bits, which its copy keeps

 protected:
  ~SlotFile() = default;
  // Empties names and bytes.
  void ClearFile();
};

// LoadFile in two halves: Read, on any thread, reads the file and (when decode) decodes it;
// Take, on the thread of the devices, keeps the bytes and makes the texture or the buffers.
struct PictureRead {
  SlotFileRead file;
  DecodedPicture picture;
};
struct SoundRead {
  SlotFileRead file;
  std::optional<ClipImage> clip;
};

struct PictureEntry : SlotFile {
  ~PictureEntry() { Clear(); }

  // Reads the file once into the slot's bytes and makes the texture from those bytes (the
  // sprite is empty when they are missing or do not decode). The result is LoadFileData's.
  bool LoadFile(const std::string& path);
  // Whether Read is worth decoding: there is a device to make textures on.
  static bool Decodes();
  static PictureRead Read(const std::string& path, bool decode);
  bool Take(PictureRead&& read);
  // Empties names and bytes and releases the texture.
  void Clear();

  Sprite sprite;
};

struct SoundEntry : SlotFile {
  ~SoundEntry() { Clear(); }

  // Reads the file once into the slot's bytes and decodes the voice from those bytes. The
  // voice is neither stopped nor released first; when the bytes are missing or do not decode
  // it keeps what it had. The result is LoadFileData's.
  bool LoadFile(const std::string& path);
  // Whether Read is worth decoding: there is a sound device to make buffers on.
  static bool Decodes();
  static SoundRead Read(const std::string& path, bool decode);
  bool Take(SoundRead&& read);
  // Empties names and bytes, then stops and releases the voice.
  void Clear();

  Voice voice;
};
