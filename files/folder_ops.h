// Folders opened as handles and the operations that writing a pilot folder makes in them.
// Every operation names an entry relative to an open folder, so a folder that is renamed or
// replaced by a symbolic link after it was opened is never reached through its new path, and
// nothing below the folder the user chose is reached through a link. Where an operation
// fails, reason (when given) receives the system's explanation, for people.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One open folder; closed when destroyed. Move-only.
class FolderHandle {
 public:
  FolderHandle() = default;
  ~FolderHandle() { Close(); }
  FolderHandle(FolderHandle&& other) noexcept : native_(other.native_) { other.native_ = kClosed; }
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  bool IsOpen() const { return native_ != kClosed; }
  void Close();
  // The system's handle (a descriptor on POSIX systems); only the file layer uses it.
  intptr_t Native() const { return native_; }
  void Adopt(intptr_t native) {
    Close();
    native_ = native;
  }

 private:
  static constexpr intptr_t kClosed = -1;
  intptr_t native_ = kClosed;
};

// What stands under a name in a folder. A symbolic link is a link whatever it points at.
enum class EntryKind { Missing, File, Folder, Link, Other };

// What a path (code page 932) names, following links on the way and at the end: for reading,
// where a script or a drop may name any file.
EntryKind KindAtPath(const std::string& path);

// The operations, each overridable so that tests can put a failing stand-in in the place of
// the real file system. The base class is the real one.
class FolderOps {
 public:
  virtual ~FolderOps() = default;
  static FolderOps& Native();
  // The real operations for what is the user's alone (recovery copies of pilots never saved):
  // every folder they make is open to the user only (0700) and every file too (0600), whatever
  // mode a write asks for. Windows' own ACLs of the user's folders do that there.
  static FolderOps& OwnerOnly();

  // Opens the folder at path (code page 932) as the user named it: a link on the way there is
  // followed, as the user chose it.
  virtual bool OpenFolder(const std::string& path, FolderHandle& folder, std::string* reason);
  // Opens the folder name inside parent, making it first when create is set and nothing has
  // that name (made, when given, tells whether this call made it). A symbolic link, file or
  // anything else under that name is refused, never followed; so is a folder that
  // ReachedThroughLink says was reached through one.
  virtual bool OpenSubfolder(const FolderHandle& parent, const std::string& name, bool create,
                             FolderHandle& folder, bool* made, std::string* reason);
  // Whether opened, just opened as name inside parent, was reached through a symbolic link,
  // junction or other reparse point, or is not what stands under that name now. On Windows it
  // asks the open folder itself, its attributes and where the open led: Wine opens a link of
  // its host's in place of a folder as the folder it leads to, marked as a link by name only.
  virtual bool ReachedThroughLink(const FolderHandle& parent, const std::string& name,
                                  const FolderHandle& opened);
  virtual EntryKind KindOf(const FolderHandle& folder, const std::string& name);
  // Creates the file, which must not exist yet, with the bytes and mode (less the umask), and
  // flushes it to disk. A failure leaves no file behind.
  virtual bool WriteNewFile(const FolderHandle& folder, const std::string& name, const void* data,
                            size_t size, uint32_t mode, std::string* reason);
  // Moves from over to inside folder, replacing what has that name in one step.
  virtual bool Rename(const FolderHandle& folder, const std::string& from, const std::string& to,
                      std::string* reason);
  // Removes the file (a link is removed as itself); a name that is not there counts as removed.
  virtual bool RemoveFile(const FolderHandle& folder, const std::string& name, std::string* reason);
  // Removes the folder name inside parent when it holds nothing; otherwise leaves it.
  virtual void RemoveFolderIfEmpty(const FolderHandle& parent, const std::string& name);
  // Flushes the folder's own entries (names created, renamed or removed) to disk.
  virtual bool SyncFolder(const FolderHandle& folder, std::string* reason);
  // Names of the folder's entries (code page 932; names that are none are left out); empty
  // when it cannot be read.
  virtual std::vector<std::string> ListFolder(const FolderHandle& folder);
  // Whether the two names are one file (a file system that ignores letter case).
  virtual bool SameFile(const FolderHandle& folder, const std::string& a, const std::string& b);
  // Reads a small regular file of the folder whole (at most limit bytes); false when it is
  // missing, larger, or not a regular file.
  virtual bool ReadSmallFile(const FolderHandle& folder, const std::string& name, size_t limit,
                             std::string& bytes);
  // Takes away the group's and others' access to a folder of the program's own (one an earlier
  // version made open to them); nothing to do on Windows.
  virtual bool RestrictToOwner(const FolderHandle& folder, std::string* reason);

  // What the folder is, whatever path led to it: the same text for every handle of one folder
  // and a different one for any other folder, its copies included (the device and inode; on
  // Windows the volume serial number and file index). Empty when the system cannot tell.
  virtual std::string Identity(const FolderHandle& folder);
  // Opens the file as replacing or removing it needs (on Windows DELETE access, sharing what
  // another program may allow) and closes it again: false, with reason, when a rename over it
  // would fail (another program holds it; an immutable file).
  virtual bool CanReplace(const FolderHandle& folder, const std::string& name, std::string* reason);
  // The pause before a failed rename is tried again (a virus scanner's lock lasts moments).
  virtual void PauseBeforeRetry();

 protected:
  // What OwnerOnly does, for stand-ins of it.
  void MakeOwnerOnly() {
    madeFolderMode_ = 0700;
    fileModeMask_ = 0600;
  }

 private:
  uint32_t madeFolderMode_ = 0777;  // the mode of a folder OpenSubfolder makes
  uint32_t fileModeMask_ = 0777;    // the most a file WriteNewFile makes may allow
};
