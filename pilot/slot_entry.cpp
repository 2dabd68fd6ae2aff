/*
 * Loads, restores and clears slots in two layers: the file's bytes, and the picture or voice
 * decoded from them. LoadFile runs Read, which touches no slot, and then Take, which replaces the
 * slot's bytes even when the read failed. Restore starts from bytes already in memory and goes
 * through the same decode helper as Read. Decoding picks the full decode when there is a device,
 * and otherwise whatever the caller asked for.
 */
#include "pilot/slot_entry.h"

#include "files/file_handle.h"
#include "graphics/direct_graphics.h"
#include "sound/sound_budget.h"
#include "sound/sound_manager.h"

SlotFileRead ReadSlotFile(const std::string& path) {
  SlotFileRead file;
  FileImage image;
  if (!image.Load(path)) return file;
  file.read = true;
  file.mode = image.mode();
  file.size = image.size();
  file.data = image.TakeData();
  // An image of an empty file has no block; the slot still holds the (empty) file.
  if (!file.data) file.data = std::make_unique<uint8_t[]>(0);
  return file;
}

bool SlotFile::LoadFileData(const std::string& path) { return TakeFileData(ReadSlotFile(path)); }

// Only this slot's share of the old block is dropped; copies made with Content() keep that block
// alive. directory and fileName are not touched here.
bool SlotFile::TakeFileData(SlotFileRead&& file) {
  fileSize = file.size;
  fileData = std::move(file.data);
  fileMode = file.mode;
  return file.read;
}

bool operator==(const SlotContent& a, const SlotContent& b) {
  // fileData is compared by address, so one file loaded twice compares unequal, while two cleared
  // slots compare equal. The cost does not grow with the size of the files.
  return a.fileData == b.fileData && a.fileSize == b.fileSize && a.fileMode == b.fileMode &&
         a.fileName == b.fileName && a.directory == b.directory;
}

void SlotFile::SetContent(const SlotContent& content) {
  directory = content.directory;
  fileName = content.fileName;
  fileSize = content.fileSize;
  fileData = content.fileData;
  fileMode = content.fileMode;
}

void SlotFile::ClearFile() {
  directory.clear();
  fileName.clear();
  fileSize = 0;
  fileData.reset();
  fileMode = kNewFileMode;
}

namespace {

SlotDecode DecodingFor(bool device, SlotDecode withoutDevice) {
  return device ? SlotDecode::Whole : withoutDevice;
}

}  // namespace

bool PictureEntry::LoadFile(const std::string& path) { return Take(Read(path, Decoding())); }

SlotDecode PictureEntry::Decoding(SlotDecode withoutDevice) {
  return DecodingFor(DirectGraphics::Instance().device != nullptr, withoutDevice);
}

namespace {

void DecodePicture(const uint8_t* bytes, uint32_t size, SlotDecode decode, PictureRead& result) {
  if (decode == SlotDecode::Whole) {
    result.picture = Sprite::DecodePictureBytes(bytes, size);
  } else if (ImageInfo info; decode == SlotDecode::Facts && ReadPictureInfo(bytes, size, &info)) {
    result.facts = info;
  }
}

void DecodeSound(const uint8_t* bytes, uint32_t size, SlotDecode decode, SoundRead& result) {
  if (decode == SlotDecode::Whole) {
    // Every clip of the pilot counts against its one budget, whichever way it was added.
    result.clip = DecodeOggData(bytes, size, &SoundBudget::Pilot());
  } else if (decode == SlotDecode::Facts) {
    result.facts = SummarizeOggData(bytes, size);
  }
}

}  // namespace

PictureRead PictureEntry::Read(const std::string& path, SlotDecode decode) {
  PictureRead result;
  result.file = ReadSlotFile(path);
  DecodePicture(result.file.data.get(), result.file.size, decode, result);
  return result;
}

// The result tells whether the file was read, not whether it decoded: a file that is no picture
// still gives true, and its bytes stay for saving. facts is assigned even when empty, so those of
// an earlier file do not linger.
bool PictureEntry::Take(PictureRead&& read) {
  const bool held = TakeFileData(std::move(read.file));
  sprite.LoadDecoded(std::move(read.picture));
  facts = read.facts;
  return held;
}

bool PictureEntry::Restore(const SlotContent& content) {
  if (Content() == content) return false;
  Clear();
  SetContent(content);
  PictureRead decoded;
  DecodePicture(fileData.get(), fileSize, Decoding(), decoded);
  sprite.LoadDecoded(std::move(decoded.picture));
  facts = decoded.facts;
  return true;
}

void PictureEntry::Clear() {
  ClearFile();
  facts.reset();
  sprite.Release();
}

bool SoundEntry::LoadFile(const std::string& path) { return Take(Read(path, Decoding())); }

SlotDecode SoundEntry::Decoding(SlotDecode withoutDevice) {
  return DecodingFor(SoundManager::Instance().Device() != nullptr, withoutDevice);
}

SoundRead SoundEntry::Read(const std::string& path, SlotDecode decode) {
  SoundRead result;
  result.file = ReadSlotFile(path);
  DecodeSound(result.file.data.get(), result.file.size, decode, result);
  return result;
}

bool SoundEntry::Take(SoundRead&& read) {
  const bool held = TakeFileData(std::move(read.file));
  voice.LoadClip(std::move(read.clip), false, 0);
  facts = read.facts;
  return held;
}

bool SoundEntry::Restore(const SlotContent& content) {
  if (Content() == content) return false;
  // Clearing must come first: loading without a clip would leave the old voice in place, and the
  // old clip's share of the sound budget has to be given back before the new clip is counted
  // against it.
  Clear();
  SetContent(content);
  SoundRead decoded;
  DecodeSound(fileData.get(), fileSize, Decoding(), decoded);
  voice.LoadClip(std::move(decoded.clip), false, 0);
  facts = decoded.facts;
  return true;
}

void SoundEntry::Clear() {
  ClearFile();
  facts.reset();
  voice.Stop();
  voice.Release();
}
