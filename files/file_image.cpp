/*
 * Loads a file into one block, dropping the old contents first and setting size_ only after a
 * complete read, so that a failed load leaves an empty image.
 */
#include "files/file_handle.h"

bool FileImage::Load(const std::string& path) {
  data_.reset();
  size_ = 0;
  FileHandle file;
  if (!file.OpenRead(path)) {
    failure_ = file.Failure();
    return false;
  }
  const int64_t fileSize = file.Size();
  if (fileSize < 0 || fileSize > int64_t{UINT32_MAX}) {
    // Keeping the low 32 bits would hold a different, shorter file.
    failure_ = fileSize < 0 ? "the size cannot be read" : "4 GiB or larger";
    return false;
  }
  const auto size = static_cast<uint32_t>(fileSize);
  if (size != 0) {
    // Left uninitialised, since a read that does not fill it all discards it.
    data_ = std::make_unique_for_overwrite<uint8_t[]>(size);
    const int64_t read = file.Read(data_.get(), size);
    if (read != size) {
      failure_ = read < 0 ? file.Failure() : "the file became shorter while it was read";
      data_.reset();
      return false;
    }
  }
  mode_ = file.PermissionBits();
  size_ = size;
  failure_.clear();
  return true;
}

std::unique_ptr<uint8_t[]> FileImage::TakeData() {
  // Callers that need the size must ask before this call; the mode stays.
  size_ = 0;
  return std::move(data_);
}
