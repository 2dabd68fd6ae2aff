// Whole-file reads and byte-exact writes over native files. Paths are code page 932.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One open native file. Reads share the file with other readers; a file open for writing is
// held exclusively (advisory locks where the system has no sharing modes). The owner calls
// Close exactly once after a successful open.
class FileHandle {
 public:
  // Only a regular file opens for reading: a FIFO, device, socket or folder is refused, and
  // the open never waits (a FIFO without a writer must not hang the program).
  bool OpenRead(const std::string& path);
  // Creates the file or empties an existing one; fails while another holder has it open.
  bool OpenWrite(const std::string& path);
  // Reads up to count bytes (repeating short system reads); -1 on failure.
  int64_t Read(void* destination, uint32_t count);
  // Writes all count bytes; -1 on failure.
  int64_t Write(const void* source, uint32_t count);
  // Moves the file position as lseek does (whence SEEK_SET, SEEK_CUR or SEEK_END); the new
  // position, or -1.
  int64_t Seek(int64_t offset, int whence);
  // The file's whole size; -1 when not open.
  int64_t Size() const;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Why the last open or transfer failed, for people (the tools print it); empty after an
  // open that succeeded.
  const std::string& Failure() const { return failure_; }

 private:
  int fd_ = -1;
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
  // Hands the block over and leaves the image empty; null for an empty file.
  std::unique_ptr<uint8_t[]> TakeData();
  // Why the last Load failed, for people; empty after a load that succeeded.
  const std::string& Failure() const { return failure_; }
  size_t cursor = 0;

 private:
  std::unique_ptr<uint8_t[]> data_;
  uint32_t size_ = 0;
  std::string failure_;
};
