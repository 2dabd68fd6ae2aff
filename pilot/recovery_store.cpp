#include "pilot/recovery_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "files/file_set.h"
#include "files/path.h"
#include "files/user_folders.h"
#include "pilot/pilot_snapshot.h"

namespace {

constexpr size_t kInfoLimit = 64 * 1024;
// Editors starting at once wait this long for each other's look at the root.
constexpr std::chrono::milliseconds kRootWait{5'000};

std::string PathOf(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// Opens the folder at path, making it and the missing folders above it (with the modes of ops).
bool OpenOrMake(FolderOps& ops, const std::string& path, FolderHandle& folder) {
  if (ops.OpenFolder(path, folder, nullptr)) return true;
  const std::string parentPath = FolderFromPath(path);
  const std::string name = FileNameFromPath(path);
  // Ends the recursion where the path has no parent left; a path that is its own parent would
  // otherwise recurse forever.
  if (parentPath.empty() || parentPath == path || name.empty()) return false;
  FolderHandle parent;
  if (!OpenOrMake(ops, parentPath, parent)) return false;
  return ops.OpenSubfolder(parent, name, true, folder, nullptr, nullptr);
}

void RemoveAllIn(FolderOps& ops, const FolderHandle& folder) {
  for (const std::string& name : ops.ListFolder(folder)) {
    if (ops.KindOf(folder, name) == EntryKind::Folder) {
      FolderHandle inner;
      // Passing false for create keeps a folder that vanished after the listing from being made
      // again.
      if (ops.OpenSubfolder(folder, name, false, inner, nullptr, nullptr)) RemoveAllIn(ops, inner);
      inner.Close();  // Windows removes no folder that is open
      ops.RemoveFolderIfEmpty(folder, name);
    } else {
      ops.RemoveFile(folder, name, nullptr);
    }
  }
}

}  // namespace

std::string RecoveryFolder::ScriptPath() const { return PathOf(path_, "pilot.spt"); }

std::optional<RecoveryInfo> RecoveryFolder::Info() const {
  if (!folder_.IsOpen()) return std::nullopt;
  FolderOps& ops = FolderOps::Native();
  std::string bytes;
  if (ops.ReadSmallFile(folder_, kInfoName, kInfoLimit, bytes)) return ParseRecoveryNote(bytes);
  if (ops.KindOf(folder_, kInfoName) == EntryKind::Missing) return std::nullopt;
  return ParseRecoveryNote("");
}

SaveResult RecoveryFolder::Write(const PilotSnapshot& pilot, const RecoveryInfo& info) {
  // A slot whose file could not be read stays named, as it was in the pilot the copy keeps.
  return WritePilotFolder(pilot, *ops_, folder_, {{kInfoName, RecoveryNoteBytes(info)}}, nullptr,
                          UnreadSlots::Named);
}

void RecoveryFolder::RemoveCopy() {
  if (!folder_.IsOpen()) return;
  FolderOps& ops = FolderOps::Native();
  // The note goes first: a removal cut short never leaves what looks like a whole copy.
  ops.RemoveFile(folder_, kInfoName, nullptr);
  RemoveAllIn(ops, folder_);
}

void RecoveryFolder::RemoveFolder() {
  RemoveCopy();
  // Windows removes no folder that is open; the lock keeps other editors out meanwhile.
  folder_.Close();
  if (root_.IsOpen()) FolderOps::Native().RemoveFolderIfEmpty(root_, name_);
  lock_.Release();
}

std::optional<std::string> RecoveryStore::Root() {
  auto base = UserStateFolder();
  if (!base) return std::nullopt;
  const std::string own = *base + "/pilot-editor";
  const std::string root = own + "/recovery";
  FolderOps& ops = FolderOps::OwnerOnly();
  FolderHandle folder;
  if (!OpenOrMake(ops, root, folder)) return std::nullopt;
  // The editor's own folders stay the user's alone, whoever made them open to others.
  FolderHandle ownFolder;
  if (ops.OpenFolder(own, ownFolder, nullptr)) ops.RestrictToOwner(ownFolder, nullptr);
  ops.RestrictToOwner(folder, nullptr);
  return root;
}

RecoveryStore::Start RecoveryStore::Open(const std::string& root) {
  Start start;
  FolderOps& ops = FolderOps::OwnerOnly();
  FolderHandle rootFolder;
  if (!ops.OpenFolder(root, rootFolder, nullptr)) return start;
  FolderLock rootLock;
  if (rootLock.Acquire(rootFolder, kRootWait) != FolderLock::Result::Held) return start;

  auto take = [&](const std::string& name, bool create) -> std::unique_ptr<RecoveryFolder> {
    auto folder = std::make_unique<RecoveryFolder>();
    bool made = false;
    if (!ops.OpenSubfolder(rootFolder, name, create, folder->folder_, &made, nullptr) ||
        (create && !made) ||
        folder->lock_.Acquire(folder->folder_, std::chrono::milliseconds(0)) !=
            FolderLock::Result::Held)
      return nullptr;
    folder->name_ = name;
    folder->path_ = PathOf(root, name);
    ops.OpenFolder(root, folder->root_, nullptr);
    return folder;
  };

  std::vector<std::pair<int64_t, std::unique_ptr<RecoveryFolder>>> left;
  for (const std::string& name : ops.ListFolder(rootFolder)) {
    if (ops.KindOf(rootFolder, name) != EntryKind::Folder) continue;
    auto folder = take(name, false);
    if (!folder) continue;  // its editor runs
    // A write killed among its renames is finished first, as an open of a pilot does.
    FileSet::CompleteJournal(ops, folder->folder_, nullptr);
    if (auto info = folder->Info()) {
      left.emplace_back(info->writtenAt, std::move(folder));
    } else {
      folder->RemoveFolder();
    }
  }
  std::stable_sort(left.begin(), left.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [time, folder] : left) start.left.push_back(std::move(folder));

  std::random_device random;
  for (int attempt = 0; attempt < 16 && !start.own; ++attempt) {
    const uint64_t id = (uint64_t{random()} << 32) ^ random();
    char name[32];
    std::snprintf(name, sizeof name, "editor-%016llx", static_cast<unsigned long long>(id));
    start.own = take(name, true);
  }
  return start;
}
