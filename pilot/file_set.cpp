/*
 * Collects writes and removals as entries and carries them out in Commit, which goes over the same
 * list in passes: look for folders in the way, write temporaries, rename or remove, flush folders.
 * An entry's temporary field carries the state between passes: it is set once the bytes are
 * written and cleared once the file is renamed or deleted, so Discard knows what is still on disk.
 * Commit empties the list on each way out, so the set can then be filled again.
 */
#include "pilot/file_set.h"

#include <algorithm>
#include <atomic>
#include <random>

#include "pilot/file_name.h"

namespace {

// IsTemporaryName takes apart what TemporaryName builds from these two. The lock file
// ".pilot-save.lock" has a dot where this prefix ends in a dash, so it never counts as a leftover.
constexpr const char kTemporaryPrefix[] = ".pilot-save-";
constexpr const char kTemporarySuffix[] = ".tmp";

bool AllDigits(const std::string& s, size_t begin, size_t end) {
  // An empty range is no number, which turns down ".pilot-save-12-.tmp".
  if (begin >= end) return false;
  for (size_t i = begin; i < end; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// ".pilot-save-TOKEN-N.tmp": the token keeps two processes apart, N two files of one process.
std::string TemporaryName() {
  // Atomic, so that saves on two threads still draw different numbers.
  static std::atomic<unsigned> counter{0};
  static const std::string token = std::to_string(std::random_device{}());
  return kTemporaryPrefix + token + "-" + std::to_string(counter++) + kTemporarySuffix;
}

std::string FolderOf(const std::string& path) {
  std::string folder = FolderFromPath(path);
  return folder.empty() ? "." : folder;
}

}  // namespace

void FileSet::Write(const std::string& path, const std::string& shown, std::string bytes,
                    uint32_t mode) {
  Entry& entry = Add(path, shown);
  entry.owned = std::move(bytes);
  entry.ownsBytes = true;
  entry.size = entry.owned.size();
  entry.mode = mode;
}

void FileSet::Write(const std::string& path, const std::string& shown, const void* data,
                    size_t size, uint32_t mode) {
  Entry& entry = Add(path, shown);
  entry.data = data;
  entry.size = size;
  entry.mode = mode;
}

void FileSet::Remove(const std::string& path, const std::string& shown) {
  Add(path, shown).remove = true;
}

// The reference holds only until the next Add, which may reallocate entries_.
FileSet::Entry& FileSet::Add(const std::string& path, const std::string& shown) {
  entries_.emplace_back();
  Entry& entry = entries_.back();
  entry.path = path;
  entry.shown = shown;
  return entry;
}

std::vector<FileSet::Failure> FileSet::Check() const {
  std::vector<Failure> failures;
  // A folder where a file goes can be neither replaced nor removed.
  for (const Entry& entry : entries_) {
    if (ops_.IsFolder(entry.path)) failures.push_back({entry.shown, "a folder has this name"});
  }
  return failures;
}

std::vector<FileSet::Failure> FileSet::Commit() {
  std::vector<Failure> failures = Check();
  if (!failures.empty()) {
    entries_.clear();
    return failures;
  }

  for (Entry& entry : entries_) {
    if (entry.remove) continue;
    const std::string folder = FolderFromPath(entry.path);
    // Beside its target, because a rename cannot cross file systems.
    std::string temporary = folder.empty() ? TemporaryName() : JoinPath(folder, TemporaryName());
    std::string reason;
    // Taken only now that entries_ has stopped growing: a short string keeps its bytes inside the
    // object, so a pointer taken in Write could dangle after a reallocation.
    const void* data = entry.ownsBytes ? entry.owned.data() : entry.data;
    if (!ops_.WriteNewFile(temporary, data, entry.size, entry.mode, &reason)) {
      failures.push_back({entry.shown, reason});
      // The failed entry has no temporary set and WriteNewFile left no file, so this deletes just
      // the ones written before it.
      Discard();
      return failures;
    }
    entry.temporary = temporary;
  }

  // Past this point the earlier files are being replaced; a rename that still fails (the
  // folder was changed under us) is reported, and the others go on.
  std::vector<std::string> touchedFolders;
  for (Entry& entry : entries_) {
    std::string reason;
    bool done = entry.remove ? ops_.RemoveFile(entry.path, &reason)
                             : ops_.Rename(entry.temporary, entry.path, &reason);
    if (!done) {
      failures.push_back({entry.shown, reason});
      if (!entry.remove) ops_.RemoveFile(entry.temporary, nullptr);
    }
    entry.temporary.clear();
    std::string folder = FolderOf(entry.path);
    if (std::find(touchedFolders.begin(), touchedFolders.end(), folder) == touchedFolders.end()) {
      touchedFolders.push_back(folder);
    }
  }
  // A folder that cannot be flushed may lose the renames into it at a crash.
  for (const std::string& folder : touchedFolders) {
    std::string reason;
    if (ops_.SyncFolder(folder, &reason)) continue;
    for (const Entry& entry : entries_) {
      // A failed flush puts every entry of that folder in doubt, removals included.
      if (FolderOf(entry.path) == folder) failures.push_back({entry.shown, reason});
    }
  }
  entries_.clear();
  return failures;
}

void FileSet::Discard() {
  for (Entry& entry : entries_) {
    if (!entry.temporary.empty()) ops_.RemoveFile(entry.temporary, nullptr);
    entry.temporary.clear();
  }
  entries_.clear();
}

bool FileSet::IsTemporaryName(const std::string& name) {
  const std::string prefix = kTemporaryPrefix;
  const std::string suffix = kTemporarySuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const size_t end = name.size() - suffix.size();
  // The last dash before the suffix splits token from number: in ".pilot-save-123-4.tmp" end is 17
  // and dash 15, leaving "123" and "4".
  const size_t dash = name.rfind('-', end - 1);
  return dash != std::string::npos && dash > prefix.size() &&
         AllDigits(name, prefix.size(), dash) && AllDigits(name, dash + 1, end);
}

void FileSet::RemoveLeftovers(FolderOps& ops, const std::string& folder) {
  // The names are all gathered before the first removal, so deleting does not disturb the listing.
  for (const std::string& name : ops.ListFolder(folder)) {
    if (IsTemporaryName(name)) ops.RemoveFile(JoinPath(folder, name), nullptr);
  }
}
