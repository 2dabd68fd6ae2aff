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
  bool OpenRead(const std::string& path);
  // Creates the file or empties an existing one; fails while another holder has it open.
  bool OpenWrite(const std::string& path);
  // Reads up to count bytes (repeating short system reads); -1 on failure.
  int64_t Read(void* destination, uint32_t count);
  // Writes all count bytes; -1 on failure.
  int64_t Write(const void* source, uint32_t count);
  // The file's size, low 32 bits; 0 when not open.
  uint32_t Size() const;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The complete contents of one file in memory.
class FileImage {
 public:
  // Replaces the held contents with the file's. False (and no data) when the file cannot be
  // opened or cannot be read whole: a short read is a failure, never garbage.
  bool Load(const std::string& path);
  const uint8_t* data() const { return data_.get(); }
  uint32_t size() const { return size_; }
  size_t cursor = 0;

 private:
  std::unique_ptr<uint8_t[]> data_;
  uint32_t size_ = 0;
};
