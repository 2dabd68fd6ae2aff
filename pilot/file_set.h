// Files written all or nothing, as Qt's QSaveFile and git do it, over several folders: every
// file is first written whole under a temporary name beside its place and flushed to disk;
// only when all of them are written are they renamed into place, the files to remove removed,
// and their folders flushed. A failure before the renames removes every temporary file and
// leaves every earlier file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pilot/folder_ops.h"

class FileSet {
 public:
  explicit FileSet(FolderOps& ops) : ops_(ops) {}

  // shown names the file in reports ("pic\a.png"). The bytes are copied.
  void Write(const std::string& path, const std::string& shown, std::string bytes,
             uint32_t mode = kNewFileMode);
  // The same for bytes that stay valid and unchanged until Commit returns.
  void Write(const std::string& path, const std::string& shown, const void* data, size_t size,
             uint32_t mode = kNewFileMode);
  // A file that must not be there after the commit.
  void Remove(const std::string& path, const std::string& shown);

  struct Failure {
    std::string name;    // the shown name
    std::string reason;  // the system's explanation
  };
  // The files that cannot be written whatever the disk holds (a folder stands where a file
  // goes), found without writing anything.
  std::vector<Failure> Check() const;
  // Does it all; the files that could not be written (empty when everything is in place).
  // Files are renamed in the order they were given.
  std::vector<Failure> Commit();

  // Whether name is one the temporary files of a FileSet get, so that those a killed process
  // left behind can be recognised.
  static bool IsTemporaryName(const std::string& name);
  // Removes such leftovers from folder; call only while no other save can write there.
  static void RemoveLeftovers(FolderOps& ops, const std::string& folder);

 private:
  struct Entry {
    std::string path;
    std::string shown;
    std::string owned;
    bool ownsBytes = false;  // owned holds the bytes (data would not survive a move)
    const void* data = nullptr;
    size_t size = 0;
    uint32_t mode = kNewFileMode;
    bool remove = false;
    std::string temporary;  // set once written
  };
  Entry& Add(const std::string& path, const std::string& shown);
  void Discard();

  FolderOps& ops_;
  std::vector<Entry> entries_;
};
