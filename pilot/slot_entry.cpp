#include "pilot/slot_entry.h"

#include "app/files/file_access.h"
#include "graphics/direct_graphics.h"
#include "sound/sound_manager.h"

SlotFileRead ReadSlotFile(const std::string& path) {
  SlotFileRead file;
  file.mode = PermissionBits(path);
  FileImage image;
  if (!image.Load(path)) return file;
  file.read = true;
  file.size = image.size();
  file.data = image.TakeData();
  // An image of an empty file has no block; the slot still holds the (empty) file.
  if (!file.data) file.data = std::make_unique<uint8_t[]>(0);
  return file;
}

bool SlotFile::LoadFileData(const std::string& path) { return TakeFileData(ReadSlotFile(path)); }

bool SlotFile::TakeFileData(SlotFileRead&& file) {
  fileSize = file.size;
  fileData = std::move(file.data);
  fileMode = file.mode;
  return file.read;
}

void SlotFile::ClearFile() {
  directory.clear();
  fileName.clear();
  fileSize = 0;
  fileData.reset();
  fileMode = kNewFileMode;
}

bool PictureEntry::LoadFile(const std::string& path) { return Take(Read(path, Decodes())); }

bool PictureEntry::Decodes() { return DirectGraphics::Instance().device != nullptr; }

PictureRead PictureEntry::Read(const std::string& path, bool decode) {
  PictureRead result;
  result.file = ReadSlotFile(path);
  if (decode) result.picture = Sprite::DecodePictureBytes(result.file.data.get(), result.file.size);
  return result;
}

bool PictureEntry::Take(PictureRead&& read) {
  const bool held = TakeFileData(std::move(read.file));
  sprite.LoadDecoded(std::move(read.picture));
  return held;
}

void PictureEntry::Clear() {
  ClearFile();
  sprite.Release();
}

bool SoundEntry::LoadFile(const std::string& path) { return Take(Read(path, Decodes())); }

bool SoundEntry::Decodes() { return SoundManager::Instance().Device() != nullptr; }

SoundRead SoundEntry::Read(const std::string& path, bool decode) {
  SoundRead result;
  result.file = ReadSlotFile(path);
  if (decode && result.file.data)
    result.clip = DecodeOggData(result.file.data.get(), result.file.size);
  return result;
}

bool SoundEntry::Take(SoundRead&& read) {
  const bool held = TakeFileData(std::move(read.file));
  voice.LoadClip(read.clip, false, 0);
  return held;
}

void SoundEntry::Clear() {
  ClearFile();
  voice.Stop();
  voice.Release();
}
