// Folder and file operations of the pilot folder, on code page 932 paths. Where an operation
// fails, reason (when given) receives the system's explanation, for the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Permission bits of files the system writes itself (texts, script), before the umask.
constexpr uint32_t kNewFileMode = 0644;

// Creates the folder; an existing folder is fine. False when it is not a usable folder.
bool MakeFolder(const std::string& path, std::string* reason = nullptr);
// Makes the folder the process's current folder.
bool EnterFolder(const std::string& path, std::string* reason = nullptr);
// Writes the bytes all or nothing (through a FileSet of one file): a failed write never
// leaves a partial file in place of a good one.
bool ReplaceFile(const std::string& path, const void* data, size_t size,
                 std::string* reason = nullptr);
// Removes the file; a file that is not there counts as removed.
bool RemoveFile(const std::string& path, std::string* reason = nullptr);
// path + "\" + name, the form every folder of the system is joined with.
std::string JoinPath(const std::string& folder, const std::string& name);
// The permission bits (rwx for owner, group, others) of the file at path, which a copy of it
// keeps as cp does; kNewFileMode when the file cannot be examined.
uint32_t PermissionBits(const std::string& path);

// The operations that writing a pilot folder makes on disk, each overridable so that tests
// can put a failing stand-in in the place of the real file system. The base class is the real
// one.
class FolderOps {
 public:
  virtual ~FolderOps() = default;
  static FolderOps& Native();

  virtual bool MakeFolder(const std::string& path, std::string* reason);
  virtual bool IsFolder(const std::string& path);
  // Creates the file, which must not exist yet, with the bytes and mode (less the umask),
  // and flushes it to disk. A failure leaves no file behind.
  virtual bool WriteNewFile(const std::string& path, const void* data, size_t size, uint32_t mode,
                            std::string* reason);
  // Moves from over to, replacing a file of that name in one step.
  virtual bool Rename(const std::string& from, const std::string& to, std::string* reason);
  virtual bool RemoveFile(const std::string& path, std::string* reason);
  // Removes the folder when it holds nothing; otherwise leaves it.
  virtual void RemoveFolderIfEmpty(const std::string& path);
  // Flushes the folder's own entries (names created, renamed or removed) to disk.
  virtual bool SyncFolder(const std::string& path, std::string* reason);
  // Names of the folder's entries; empty when it cannot be read.
  virtual std::vector<std::string> ListFolder(const std::string& path);
};

// One save at a time into a folder: an advisory lock (flock) on the file ".pilot-save.lock"
// in that folder, held from Acquire to destruction. A second holder waits in Acquire. The
// lock file is removed on release; a holder that finds it replaced takes the new one.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  static constexpr const char* kFileName = ".pilot-save.lock";
  // Waits until the lock of folder is held; false when the lock file cannot be made.
  bool Acquire(const std::string& folder, std::string* reason = nullptr);

 private:
  int fd_ = -1;
  std::string native_;
};
