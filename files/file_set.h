// Files written all or nothing, as Qt's QSaveFile and git do it, over several folders of one
// tree: every file is first written whole under a temporary name beside its place and flushed
// to disk; then a journal of every rename and removal is written and flushed in the tree's
// root; then the files are renamed into place, the files to remove removed, their folders
// flushed, and the journal removed. A failure before the journal removes every temporary file
// and leaves every earlier file as it was; a process killed after it leaves the journal, which
// CompleteJournal (run by the next open or save) carries out, so the tree always ends as the
// old files or the new ones, never a mix. Names differing only in letter case are one file, as
// on Windows: writing a name replaces its case-only twins, removing one removes them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_handle.h"
#include "files/folder_ops.h"

class FileSet {
 public:
  static constexpr const char* kJournalName = ".pilot-save.journal";
  static constexpr int kRoot = 0;

  // The journal goes into root; ops and root outlive the set.
  FileSet(FolderOps& ops, const FolderHandle& root);

  // Adds a folder of the tree, named place inside root (one name); the index the other calls
  // take. The handle outlives the set.
  int AddFolder(const FolderHandle& folder, const std::string& place);
  // shown names the file in reports ("pic\a.png"). The bytes are copied.
  void Write(int folder, const std::string& name, const std::string& shown, std::string bytes,
             uint32_t mode = kNewFileMode);
  // The same for bytes that stay valid and unchanged until Commit returns.
  void Write(int folder, const std::string& name, const std::string& shown, const void* data,
             size_t size, uint32_t mode = kNewFileMode);
  // A file that must not be there after the commit, under any letter case.
  void Remove(int folder, const std::string& name, const std::string& shown);

  struct Failure {
    std::string name;    // the shown name
    std::string reason;  // the system's explanation
  };
  // The files that cannot be written whatever the disk holds (a folder, a symbolic link or
  // anything but a file stands where a file goes), found without writing anything.
  std::vector<Failure> Check() const;
  // Does it all; the files that could not be written (empty when everything is in place).
  // Files are renamed in the order they were given. When a rename fails, the journal stays
  // and the next CompleteJournal retries it.
  std::vector<Failure> Commit();

  // Carries out what a journal in root records, if there is one, and removes it. False (with
  // reason) when some step still cannot be done; the journal then stays.
  static bool CompleteJournal(FolderOps& ops, const FolderHandle& root, std::string* reason);

  // Whether name is one the temporary files of a FileSet get, so that those a killed process
  // left behind can be recognised.
  static bool IsTemporaryName(const std::string& name);
  // Removes such leftovers from folder; call only while no other save can write there and
  // after CompleteJournal, which may still need them.
  static void RemoveLeftovers(FolderOps& ops, const FolderHandle& folder);

 private:
  enum class Step { Write, Remove, RemoveTwin };
  struct Entry {
    Step step = Step::Write;
    int folder = kRoot;
    std::string name;
    std::string shown;
    std::string keep;  // RemoveTwin: not removed when it is the same file as keep
    std::string owned;
    bool ownsBytes = false;  // owned holds the bytes (data would not survive a move)
    const void* data = nullptr;
    size_t size = 0;
    uint32_t mode = kNewFileMode;
    std::string temporary;  // set once written
  };
  struct Folder {
    const FolderHandle* handle;
    std::string place;
  };
  Entry& Add(int folder, const std::string& name, const std::string& shown, Step step);
  void AddCaseTwins();
  bool WriteJournal(std::string* reason);
  void Discard();

  FolderOps& ops_;
  std::vector<Folder> folders_;
  std::vector<Entry> entries_;
};
