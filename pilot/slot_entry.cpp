#include "pilot/slot_entry.h"

#include "app/files/file_access.h"

bool LoadSlotFile(const std::string& path, uint32_t& size, std::unique_ptr<uint8_t[]>& data) {
  data.reset();
  size = 0;
  FileHandle file;
  if (!file.OpenRead(path)) return false;
  uint32_t fileSize = file.Size();
  // new[] of 0 bytes still gives a block, so an empty file counts as held.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[fileSize]);
  int64_t read = file.Read(bytes.get(), fileSize);
  file.Close();
  // A file that shrank while being read would leave stale bytes to be saved later.
  if (read != fileSize) return false;
  data = std::move(bytes);
  size = fileSize;
  return true;
}

void PictureEntry::Clear() {
  directory.clear();
  fileName.clear();
  fileSize = 0;
  fileData.reset();
  sprite.Release();
}

void SoundEntry::Clear() {
  directory.clear();
  fileName.clear();
  fileSize = 0;
  fileData.reset();
  voice.Stop();
  voice.Release();
}
