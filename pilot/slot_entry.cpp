#include "pilot/slot_entry.h"

#include "app/files/file_access.h"

bool SlotFile::LoadFileData(const std::string& path) {
  fileData.reset();
  fileSize = 0;
  fileMode = PermissionBits(path);
  FileImage image;
  if (!image.Load(path)) return false;
  fileSize = image.size();
  fileData = image.TakeData();
  // An image of an empty file has no block; the slot still holds the (empty) file.
  if (!fileData) fileData = std::make_unique<uint8_t[]>(0);
  return true;
}

void SlotFile::ClearFile() {
  directory.clear();
  fileName.clear();
  fileSize = 0;
  fileData.reset();
  fileMode = kNewFileMode;
}

bool PictureEntry::LoadFile(const std::string& path) {
  const bool read = LoadFileData(path);
  sprite.LoadPicture(fileData.get(), fileSize);
  return read;
}

void PictureEntry::Clear() {
  ClearFile();
  sprite.Release();
}

bool SoundEntry::LoadFile(const std::string& path) {
  const bool read = LoadFileData(path);
  voice.LoadOggData(fileData.get(), fileSize, false, 0);
  return read;
}

void SoundEntry::Clear() {
  ClearFile();
  voice.Stop();
  voice.Release();
}
