// Recovery copies on disk: the pilot each running editor is editing, written as a save writes
// it into a folder of that editor's own under the user's state folder (UserStateFolder:
// $XDG_STATE_HOME or ~/.local/state, %LOCALAPPDATA% on Windows)/pilot-editor/recovery/, with
// the folder the pilot came from and the time beside it. An editor holds a lock on its folder
// while it runs, so a folder whose lock can be taken belongs to an editor that is gone, and
// two editors never share one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/folder_lock.h"
#include "files/folder_ops.h"
#include "pilot/pilot_folder.h"

struct PilotSnapshot;

// What a copy says about itself.
struct RecoveryInfo {
  std::string origin;   // the folder the pilot was opened from or saved to; empty: none
  int64_t writtenAt{};  // seconds since 1970, UTC
};

// One folder of the recovery root, held locked by this process.
class RecoveryFolder {
 public:
  static constexpr const char* kInfoName = "recovery.txt";

  // The folder's path (code page 932) and its script.
  const std::string& Path() const { return path_; }
  std::string ScriptPath() const;
  // What the copy in it says; nothing when it holds no copy.
  std::optional<RecoveryInfo> Info() const;
  // Writes the pilot as the copy, all or nothing; safe on any thread (one writer at a time).
  SaveResult Write(const PilotSnapshot& pilot, const RecoveryInfo& info);
  // Removes the copy; the folder stays, still locked.
  void RemoveCopy();
  // Removes the copy and the folder, and lets go of it.
  void RemoveFolder();

 private:
  friend struct RecoveryStore;
  std::string name_;
  std::string path_;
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
