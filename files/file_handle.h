// Reading files: one open file, and the complete contents of one file in memory. Paths are
// code page 932. Everything the system writes goes through FileSet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Permission bits of files the system writes itself (texts, script), before the umask.
constexpr uint32_t kNewFileMode = 0644;

// One native file open for reading. Reads share the file with other readers. The owner calls
// Close exactly once after a successful open (the destructor closes too).
class FileHandle {
 public:
  FileHandle() = default;
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Only a regular file opens: a FIFO, device, socket or folder is refused, and the open
  // never waits (a FIFO without a writer must not hang the program).
  bool OpenRead(const std::string& path);
  // Reads up to count bytes (repeating short system reads); -1 on failure.
  int64_t Read(void* destination, uint32_t count);
  // Moves the file position as lseek does (whence SEEK_SET, SEEK_CUR or SEEK_END); the new
  // position, or -1.
  int64_t Seek(int64_t offset, int whence);
  // The file's whole size; -1 when not open.
  int64_t Size() const;
  // The permission bits (rwx for owner, group, others), which a copy of the file keeps as cp
  // does; kNewFileMode where the system has none.
  uint32_t PermissionBits() const;
  void Close();
  bool IsOpen() const { return handle_ != kClosed; }
  // Why the last open or transfer failed, for people (the tools print it); empty after an
  // open that succeeded.
  const std::string& Failure() const { return failure_; }

 private:
  static constexpr intptr_t kClosed = -1;
  intptr_t handle_ = kClosed;
  std::string failure_;
};

// The complete contents of one file in memory.
class FileImage {
 public:
  // Replaces the held contents with the file's. False (and no data) when the file cannot be
  // opened, is 4 GiB or larger (the size is 32-bit), or cannot be read whole: a short read is
  // a failure, never garbage.
  bool Load(const std::string& path);
  const uint8_t* data() const { return data_.get(); }
  uint32_t size() const { return size_; }
  // The loaded file's permission bits (FileHandle::PermissionBits).
  uint32_t mode() const { return mode_; }
  // Hands the block over and leaves the image empty; null for an empty file.
  std::unique_ptr<uint8_t[]> TakeData();
  // Why the last Load failed, for people; empty after a load that succeeded.
  const std::string& Failure() const { return failure_; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  uint32_t size_ = 0;
  uint32_t mode_ = kNewFileMode;
  std::string failure_;
};
