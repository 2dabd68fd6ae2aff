// Picture and sound slots. Each slot keeps its source file's complete bytes, so that saving
// copies them without going back to the source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "files/file_handle.h"
#include "graphics/sprite.h"
#include "graphics/texture_loader.h"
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

// What a slot holds apart from its picture or voice. The bytes are shared: a copy (a step of
// the editor's history) costs no copy of the file.
struct SlotContent {
  std::string directory;
  std::string fileName;
  uint32_t fileSize = 0;
  std::shared_ptr<uint8_t[]> fileData;
  uint32_t fileMode = kNewFileMode;
};
// The same names and the very same bytes (not merely equal ones).
bool operator==(const SlotContent& a, const SlotContent& b);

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
  SlotContent Content() const { return {directory, fileName, fileSize, fileData, fileMode}; }

  std::string directory;
  std::string fileName;
  uint32_t fileSize = 0;
  std::shared_ptr<uint8_t[]> fileData;
  uint32_t fileMode = kNewFileMode;  // the source file's permission bits, which its copy keeps

 protected:
  ~SlotFile() = default;
  // Empties names and bytes.
  void ClearFile();
  void SetContent(const SlotContent& content);
};

// How much Read decodes: nothing; what decoding reports, without any device (pilot-tool's
// dump); or the whole picture or clip, for the devices.
enum class SlotDecode { None, Facts, Whole };

// LoadFile in two halves: Read, on any thread, reads the file and decodes it as asked; Take, on
// the thread of the devices, keeps the bytes and makes the texture or the buffers.
struct PictureRead {
  SlotFileRead file;
  SlotDecode decode = SlotDecode::None;
  // With SlotDecode::Whole: decoded against PictureBudget::Pilot(), so a picture that would
  // pass the budget comes back refused (OverBudget) without being decoded.
  DecodedPicture picture;
  std::optional<ImageInfo> facts;           // with SlotDecode::Facts, when the bytes decode
  PictureFault fault = PictureFault::None;  // why the bytes, when decoded, did not load
};
struct SoundRead {
  SlotFileRead file;
  // With SlotDecode::Whole, when the bytes decode: decoded against SoundBudget::Pilot(), so a
  // clip that would pass the budget comes back overBudget (and fails to load with the message
  // of a refused sound buffer).
  std::optional<ClipImage> clip;
  std::optional<ClipSummary> facts;  // with SlotDecode::Facts, when the bytes decode
};

struct PictureEntry : SlotFile {
  ~PictureEntry() { Clear(); }

  // Reads the file once into the slot's bytes and makes the texture from those bytes (the
  // sprite is empty when they are missing or do not decode; bytes that were read but refused
  // show the message of the rule that refused them). The result is LoadFileData's.
  bool LoadFile(const std::string& path);
  // Whole with a device to make textures on; else withoutDevice (Facts for pilot-tool's dump
  // and check, None otherwise).
  static SlotDecode Decoding(SlotDecode withoutDevice = SlotDecode::None);
  static PictureRead Read(const std::string& path, SlotDecode decode);
  bool Take(PictureRead&& read);
  // Holds the content, its texture made again from its bytes as Read would decode them;
  // nothing happens (false) when the slot already holds that content.
  bool Restore(const SlotContent& content);
  // Empties names and bytes and releases the texture.
  void Clear();

  Sprite sprite;
  // What decoding the file reported, when it was decoded for the facts; nothing otherwise.
  std::optional<ImageInfo> facts;
  // Why the file's bytes, when decoded, did not load; None otherwise.
  PictureFault fault = PictureFault::None;
};

// The editor's message for a picture refused by fault (code page 932).
const std::string& PictureFaultMessage(PictureFault fault);

struct SoundEntry : SlotFile {
  ~SoundEntry() { Clear(); }

  // Reads the file once into the slot's bytes and decodes the voice from those bytes. The
  // voice is neither stopped nor released first; when the bytes are missing or do not decode
  // it keeps what it had. The result is LoadFileData's.
  bool LoadFile(const std::string& path);
  // Whole with a sound device to make buffers on; else withoutDevice.
  static SlotDecode Decoding(SlotDecode withoutDevice = SlotDecode::None);
  static SoundRead Read(const std::string& path, SlotDecode decode);
  bool Take(SoundRead&& read);
  // Holds the content, its voice (stopped) made again from its bytes as Read would decode
  // them; nothing happens (false) when the slot already holds that content.
  bool Restore(const SlotContent& content);
  // Empties names and bytes, then stops and releases the voice (and what its clips held of
  // the pilot's sound budget).
  void Clear();

  Voice voice;
  // What decoding the file reported, when it was decoded for the facts; nothing otherwise.
  std::optional<ClipSummary> facts;
};
