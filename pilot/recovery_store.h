// Recovery copies on disk: the pilot each running editor is editing, written as a save writes
// it into a folder of that editor's own under the user's state folder (UserStateFolder:
// $XDG_STATE_HOME or ~/.local/state, %LOCALAPPDATA% on Windows)/pilot-editor/recovery/, with
// the folder the pilot came from and the time of its last edit beside it. Nobody but the user
// reads them: every folder of the way that this makes, and every file, is the user's alone. An
// editor holds a lock on its folder while it runs, so a folder whose lock can be taken belongs to
// an editor that is gone, and two editors never share one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/folder_lock.h"
#include "files/folder_ops.h"
#include "pilot/pilot_folder.h"
#include "pilot/recovery_note.h"

struct PilotSnapshot;

// One folder of the recovery root, held locked by this process.
class RecoveryFolder {
 public:
  static constexpr const char* kInfoName = "recovery.txt";

  // The folder's path (code page 932) and its script.
  const std::string& Path() const { return path_; }
  std::string ScriptPath() const;
  // What the copy in it says; nothing when it holds no copy (no note: a copy is whole only
  // with its note, which its removal takes first). A note that cannot be read or makes no
  // sense (empty, cut, too large, not a file) still marks a copy, one whose folder and time
  // are unknown, so that nobody's work goes unasked.
  std::optional<RecoveryInfo> Info() const;
  // Writes the pilot as the copy, all or nothing, open to this user only; safe on any thread
  // (one writer at a time).
  SaveResult Write(const PilotSnapshot& pilot, const RecoveryInfo& info);
  // The operations Write goes through (FolderOps::OwnerOnly; tests put failing ones here).
  void WriteThrough(FolderOps& ops) { ops_ = &ops; }
  // Removes the copy; the folder stays, still locked.
  void RemoveCopy();
  // Removes the copy and the folder, and lets go of it.
  void RemoveFolder();

 private:
  friend struct RecoveryStore;
  std::string name_;
  std::string path_;
  FolderOps* ops_ = &FolderOps::OwnerOnly();
  FolderHandle root_;
  FolderHandle folder_;
  FolderLock lock_;
};

struct RecoveryStore {
  // The recovery root of this user (code page 932), made when missing; nothing when there is
  // no home to put it in or it cannot be made.
  static std::optional<std::string> Root();

  // What a start of the editor finds, under a lock on the root so that editors starting at
  // once never take the same folder: a new folder of its own, and the copies of editors that
  // are gone, newest first, each locked now by this process. Folders of gone editors that
  // hold no copy are removed.
  struct Start {
    std::unique_ptr<RecoveryFolder> own;
    std::vector<std::unique_ptr<RecoveryFolder>> left;
  };
  static Start Open(const std::string& root);
};
