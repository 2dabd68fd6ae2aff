/*
 * Writes and removes a group of files so that a save stopped halfway can be finished later.
 * Entries gather until Commit, which writes new contents under temporary names, puts a journal of
 * the renames and removals on disk, carries them out and removes the journal. A failure before the
 * journal stands takes the temporary files back and leaves the earlier files alone; a later one
 * leaves the journal for CompleteJournal. RemoveLeftovers must come after CompleteJournal, whose
 * renames need the temporary files.
 */
#include "files/file_set.h"

#include <atomic>
#include <map>
#include <random>
#include <set>

#include "files/file_name.h"
#include "files/path.h"
#include "files/save_journal.h"

namespace {

constexpr const char kTemporaryPrefix[] = ".pilot-save-";
constexpr const char kTemporarySuffix[] = ".tmp";
// A journal names at most a few hundred files; anything far larger is none of ours.
constexpr size_t kJournalLimit = 1 << 20;

bool AllDigits(const std::string& s, size_t begin, size_t end) {
  // An empty range is not a number, so a temporary name without its token or count is refused.
  if (begin >= end) return false;
  for (size_t i = begin; i < end; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// ".pilot-save-TOKEN-N.tmp": the token keeps two processes apart, N two files of one process.
std::string TemporaryName() {
  // Atomic, so that two threads saving at once never get the same number.
  static std::atomic<unsigned> counter{0};
  static const std::string token = std::to_string(std::random_device{}());
  return kTemporaryPrefix + token + "-" + std::to_string(counter++) + kTemporarySuffix;
}

const char* KindText(EntryKind kind) {
  switch (kind) {
    case EntryKind::Folder:
      return "a folder has this name";
    case EntryKind::Link:
      return "a symbolic link has this name";
    default:
      return "something other than a file has this name";
  }
}

}  // namespace

FileSet::FileSet(FolderOps& ops, const FolderHandle& root) : ops_(ops) {
  // The empty place means the root itself when the journal is read back. Only the handle's address
  // is held, so the handle must outlive the set.
  folders_.push_back({&root, ""});
}

// The returned index is what Write and Remove take as folder; place is the path under the root by
// which CompleteJournal opens the folder again.
int FileSet::AddFolder(const FolderHandle& folder, const std::string& place) {
  folders_.push_back({&folder, place});
  return static_cast<int>(folders_.size()) - 1;
}

void FileSet::Write(int folder, const std::string& name, const std::string& shown,
                    std::string bytes, uint32_t mode) {
  Entry& entry = Add(folder, name, shown, Step::Write);
  entry.owned = std::move(bytes);
  // Commit asks the string for its address only when writing, because a short string's bytes move
  // along when entries_ grows.
  entry.ownsBytes = true;
  entry.size = entry.owned.size();
  entry.mode = mode;
}

void FileSet::Write(int folder, const std::string& name, const std::string& shown, const void* data,
                    size_t size, uint32_t mode) {
  Entry& entry = Add(folder, name, shown, Step::Write);
  // Only the pointer is held here: the caller's bytes must stay valid and unchanged until Commit
  // returns.
  entry.data = data;
  entry.size = size;
  entry.mode = mode;
}

void FileSet::Remove(int folder, const std::string& name, const std::string& shown) {
  Add(folder, name, shown, Step::Remove);
}

FileSet::Entry& FileSet::Add(int folder, const std::string& name, const std::string& shown,
                             Step step) {
  // The reference holds only until the next Add, which may move the entries.
  Entry& entry = entries_.emplace_back();
  entry.step = step;
  entry.folder = folder;
  entry.name = name;
  entry.shown = shown;
  return entry;
}

// Looks without changing anything. A write needs its name to be absent or a regular file: writing
// "a.bmp" where a folder is called "a.bmp" is reported, not tried.
std::vector<FileSet::Failure> FileSet::Check() const {
  std::vector<Failure> failures;
  for (const Entry& entry : entries_) {
    const EntryKind kind = ops_.KindOf(*folders_[entry.folder].handle, entry.name);
    // A removal of a link removes the link itself; anything else in a file's place stays.
    const bool linkRemoved = kind == EntryKind::Link && entry.step != Step::Write;
    if (kind != EntryKind::Missing && kind != EntryKind::File && !linkRemoved)
      failures.push_back({entry.shown, KindText(kind)});
  }
  return failures;
}

// Each folder is listed once: every name that differs from one written or removed only in
// letter case is removed too, as Windows would have replaced or removed it.
void FileSet::AddCaseTwins() {
  // Folder index, then folded name, then the names really in the folder that fold to it.
  std::map<int, std::map<std::string, std::vector<std::string>>> byFolder;
  for (size_t f = 0; f < folders_.size(); ++f) {
    bool used = false;
    for (const Entry& entry : entries_) used |= entry.folder == static_cast<int>(f);
    if (!used) continue;
    auto& names = byFolder[static_cast<int>(f)];
    for (const std::string& name : ops_.ListFolder(*folders_[f].handle)) {
      if (!IsTemporaryName(name) && name != kJournalName)
        names[FoldAsciiCase(name)].push_back(name);
    }
  }
  // The count is fixed before the loop, so the removals appended below are not searched for twins
  // themselves.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    const Entry entry = entries_[i];  // a copy: Add may move the vector
    auto& names = byFolder[entry.folder];
    auto found = names.find(FoldAsciiCase(entry.name));
    if (found == names.end()) continue;
    // Writing "Face.bmp" beside "face.bmp" and "FACE.BMP" adds two removals, each with keep set to
    // "Face.bmp". For a removal keep stays empty, and the twins go without a further check.
    for (const std::string& twin : found->second) {
      if (twin == entry.name) continue;
      const std::string shown = JoinPath(FolderFromPath(entry.shown), twin);
      Entry& removal = Add(entry.folder, twin, shown, Step::RemoveTwin);
      // A file system that ignores case shows the new file under the twin's name too.
      if (entry.step == Step::Write) removal.keep = entry.name;
    }
  }
}

std::vector<FileSet::Failure> FileSet::Commit() {
  // Twins are added before the check, so that a folder or other odd entry under a twin's name also
  // stops the save while nothing has been written.
  AddCaseTwins();
  std::vector<Failure> failures = Check();
  if (!failures.empty()) {
    entries_.clear();
    return failures;
  }

  std::set<int> written;
  for (Entry& entry : entries_) {
    if (entry.step != Step::Write) continue;
    // The temporary file lies in the folder of its target, so the later rename stays within one
    // folder and needs no copying.
    std::string temporary = TemporaryName();
    std::string reason;
    const void* data = entry.ownsBytes ? entry.owned.data() : entry.data;
    if (!ops_.WriteNewFile(*folders_[entry.folder].handle, temporary, data, entry.size, entry.mode,
                           &reason)) {
      failures.push_back({entry.shown, reason});
      Discard();
      return failures;
    }
    entry.temporary = temporary;
    written.insert(entry.folder);
  }
  // The temporary names must be on disk before a journal that names them.
  for (int folder : written) {
    std::string reason;
    if (ops_.SyncFolder(*folders_[folder].handle, &reason)) continue;
    for (const Entry& entry : entries_) {
      if (entry.folder == folder && entry.step == Step::Write)
        failures.push_back({entry.shown, reason});
    }
    Discard();
    return failures;
  }
  {
    std::string reason;
    if (!WriteJournal(&reason)) {
      failures.push_back({kJournalName, reason});
      Discard();
      return failures;
    }
  }

  // Past this point the earlier files are being replaced. A step that fails is reported and
  // the others go on; the journal then stays for the next open or save to finish.
  bool complete = true;
  std::set<int> touched;
  // Twin removals were appended after all the writes, so each new file has its final name before
  // its twins are looked at.
  for (Entry& entry : entries_) {
    const FolderHandle& folder = *folders_[entry.folder].handle;
    std::string reason;
    bool done = true;
    if (entry.step == Step::Write) {
      done = ops_.Rename(folder, entry.temporary, entry.name, &reason);
    } else if (entry.keep.empty() || !ops_.SameFile(folder, entry.name, entry.keep)) {
      // Where case is ignored, "face.bmp" and the new "Face.bmp" are one file, and removing the
      // twin would delete what was just saved.
      done = ops_.RemoveFile(folder, entry.name, &reason);
    }
    if (!done) {
      failures.push_back({entry.shown, reason});
      complete = false;
    }
    touched.insert(entry.folder);
  }
  // A folder that cannot be flushed may lose the renames into it at a crash.
  for (int folder : touched) {
    std::string reason;
    if (ops_.SyncFolder(*folders_[folder].handle, &reason)) continue;
    complete = false;
    for (const Entry& entry : entries_) {
      if (entry.folder == folder) failures.push_back({entry.shown, reason});
    }
  }
  if (complete) {
    // The journal goes only after every step and flush succeeded; without it an unfinished save
    // could not be completed.
    const FolderHandle& root = *folders_[kRoot].handle;
    if (ops_.RemoveFile(root, kJournalName, nullptr)) ops_.SyncFolder(root, nullptr);
  }
  entries_.clear();
  return failures;
}

// Turns the entries into journal steps in the same order, a twin's removal becoming a plain
// removal with its keep name. The text is renamed into place, so the journal's name never shows a
// half-written file.
bool FileSet::WriteJournal(std::string* reason) {
  std::vector<JournalStep> steps;
  for (const Entry& entry : entries_) {
    JournalStep step;
    step.place = folders_[entry.folder].place;
    step.name = entry.name;
    if (entry.step == Step::Write) {
      step.kind = JournalStep::Kind::Rename;
      step.from = entry.temporary;
    } else {
      step.kind = JournalStep::Kind::Remove;
      step.keep = entry.keep;
    }
    steps.push_back(std::move(step));
  }
  const std::string text = ::ComposeJournal(steps);
  const FolderHandle& root = *folders_[kRoot].handle;
  const std::string temporary = TemporaryName();
  if (!ops_.WriteNewFile(root, temporary, text.data(), text.size(), kNewFileMode, reason))
    return false;
  if (!ops_.Rename(root, temporary, kJournalName, reason)) {
    ops_.RemoveFile(root, temporary, nullptr);
    return false;
  }
  // The journal must be on disk before the first earlier file is replaced.
  if (!ops_.SyncFolder(root, reason)) {
    // Commit deletes the temporary files next, so a journal that names them must not stay behind.
    ops_.RemoveFile(root, kJournalName, nullptr);
    return false;
  }
  return true;
}

void FileSet::Discard() {
  for (Entry& entry : entries_) {
    // An entry has a temporary name only once its file was written. Failed removals are passed
    // over here, and RemoveLeftovers can take those files later.
    if (!entry.temporary.empty())
      ops_.RemoveFile(*folders_[entry.folder].handle, entry.temporary, nullptr);
    entry.temporary.clear();
  }
  entries_.clear();
}

// Finishes the save that a journal describes and returns true at once when there is none. It can
// run again after stopping halfway, since renames already made are recognised by their missing
// temporary file.
bool FileSet::CompleteJournal(FolderOps& ops, const FolderHandle& root, std::string* reason) {
  if (ops.KindOf(root, kJournalName) == EntryKind::Missing) return true;
  std::string text;
  if (!ops.ReadSmallFile(root, kJournalName, kJournalLimit, text)) {
    if (reason) *reason = "the journal of an earlier save cannot be read";
    return false;
  }
  auto steps = ParseJournal(text);
  if (!steps) {
    // Ours are written whole under a temporary name first: this one is not ours.
    return ops.RemoveFile(root, kJournalName, reason);
  }
  std::map<std::string, FolderHandle> places;
  bool complete = true;
  for (const JournalStep& step : *steps) {
    const FolderHandle* folder = &root;
    if (!step.place.empty()) {
      // Each place is opened once. One that did not open stays in the map with a closed handle, so
      // its further steps are skipped without another try.
      auto [it, added] = places.try_emplace(step.place);
      if (added && !ops.OpenSubfolder(root, step.place, false, it->second, nullptr, reason)) {
        complete = false;
        continue;
      }
      if (!it->second.IsOpen()) continue;
      folder = &it->second;
    }
    bool done = true;
    if (step.kind == JournalStep::Kind::Rename) {
      // A temporary file that is gone was renamed before the save stopped.
      if (ops.KindOf(*folder, step.from) == EntryKind::File)
        done = ops.Rename(*folder, step.from, step.name, reason);
    } else if (step.keep.empty() || !ops.SameFile(*folder, step.name, step.keep)) {
      done = ops.RemoveFile(*folder, step.name, reason);
    }
    // A failed step does not stop the others; it only keeps the journal for another attempt.
    complete &= done;
  }
  for (auto& [place, folder] : places) {
    // Renames in the subfolders are flushed before the journal that could repeat them is removed.
    if (folder.IsOpen()) complete &= ops.SyncFolder(folder, reason);
  }
  if (!complete) return false;
  return ops.RemoveFile(root, kJournalName, reason) && ops.SyncFolder(root, reason);
}

bool FileSet::IsTemporaryName(const std::string& name) {
  const std::string prefix = kTemporaryPrefix;
  const std::string suffix = kTemporarySuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const size_t end = name.size() - suffix.size();
  // In ".pilot-save-12-3.tmp" the prefix takes 12 characters and end is 16; the dash at 14 parts
  // "12" from "3". In ".pilot-save-7.tmp" the last dash is the prefix's own at 11, so the name is
  // refused.
  const size_t dash = name.rfind('-', end - 1);
  return dash != std::string::npos && dash > prefix.size() &&
         AllDigits(name, prefix.size(), dash) && AllDigits(name, dash + 1, end);
}

void FileSet::RemoveLeftovers(FolderOps& ops, const FolderHandle& folder) {
  for (const std::string& name : ops.ListFolder(folder)) {
    // Other files stay, as only names of the exact temporary form match; one that cannot be
    // removed waits for the next call.
    if (IsTemporaryName(name)) ops.RemoveFile(folder, name, nullptr);
  }
}
