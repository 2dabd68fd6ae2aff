// Files written all or nothing, as Qt's QSaveFile and git do it, over several folders of one
// tree. Every file is first written whole under a temporary name beside its place and flushed
// to disk. Then every file the save will replace or remove is opened as a rename over it needs
// (FolderOps::CanReplace): a file another program holds refuses the save before anything
// changed. Then a journal is written and flushed in the tree's root: the root's identity, the
// save's random id (which every temporary and backup name carries), and every rename and
// removal. Then each file in place is first renamed to a backup name and the new one renamed
// over its place; a removed file only goes to its backup. A rename that fails is tried again
// for about a second; if it still fails, the save undoes itself: the journal is marked so, the
// new files go back to their temporary names and the backups to their places, and the
// temporaries and the journal are removed, so nothing has changed. When every rename is done
// the backups are removed, then the journal.
//
// A journal left by a process that was killed is finished by the next open or save of that
// folder, and only when it was written there (the same identity; a journal from an archive or
// a copy is never carried out) and names only temporary and backup names of its own save id.
// The rule: a journal marked for undo is undone; any other is completed forward, which is
// always possible because every temporary exists before the journal does. Each step is
// judged by what is on disk (is its temporary still there, is its backup), so finishing
// twice, or after a kill while finishing, ends the same. So the tree always ends as the old
// files or the new ones, never a mix. Names differing only in letter case are one file, as on
// Windows: writing a name replaces its case-only twins, removing one removes them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_handle.h"
#include "files/folder_ops.h"
#include "files/save_journal.h"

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
    // What the earlier files are after the failure.
    enum class Effect {
      Unwritten,   // as they were: a file could not be written
      InUse,       // as they were: a file to replace is held or cannot be replaced
      Undone,      // as they were: a rename failed and the renames done were undone
      Unfinished,  // the journal stays; the next open or save finishes it
    };
    std::string name;    // the shown name
    std::string reason;  // the system's explanation
    Effect effect = Effect::Unwritten;
  };
  // The files that cannot be written whatever the disk holds (a folder, a symbolic link or
  // anything but a file stands where a file goes), found without writing anything.
  std::vector<Failure> Check() const;
  // Does it all; the files that could not be written (empty when everything is in place).
  // Files are renamed in the order they were given.
  std::vector<Failure> Commit();

  enum class JournalKind {
    None,     // no journal
    Own,      // written by a save of this very folder
    Foreign,  // from elsewhere (an archive, a copy, another program): never carried out
  };
  // What journal root holds, reading only.
  static JournalKind FindJournal(FolderOps& ops, const FolderHandle& root);

  struct JournalOutcome {
    enum class State { None, Finished, Foreign, Unfinished };
    State state = State::None;
    std::string file;    // Unfinished: the file the step that cannot be done concerns
    std::string reason;  // Unfinished: the system's explanation
  };
  // Finishes (forward or undone, as the header says) the journal root holds when it is its
  // own, and removes it; a foreign one is left as it is.
  static JournalOutcome FinishJournal(FolderOps& ops, const FolderHandle& root);
  // The same, true when root holds no journal after it (reason: why not, for people).
  static bool CompleteJournal(FolderOps& ops, const FolderHandle& root, std::string* reason);

  // Whether name is one the temporary and backup files of a FileSet get, so that those a
  // killed process left behind can be recognised.
  static bool IsTemporaryName(const std::string& name);
  // The save id such a name carries.
  static std::string SaveIdOf(const std::string& temporaryName);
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
    std::string backup;     // where the file in place waits; empty when none is there
    bool absent = false;    // a removal of what is not there: nothing to do
  };
  struct Folder {
    const FolderHandle* handle;
    std::string place;
  };
  Entry& Add(int folder, const std::string& name, const std::string& shown, Step step);
  void AddCaseTwins();
  std::string NewName();
  bool WriteJournal(const Journal& journal, std::string* reason);
  void Discard();

  FolderOps& ops_;
  std::vector<Folder> folders_;
  std::vector<Entry> entries_;
  std::string saveId_;
  unsigned nextName_ = 0;
};
