#include "files/file_set.h"

#include <cstring>
#include <functional>
#include <map>
#include <optional>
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

// A save's id: random, so that no two saves (of any process) share temporary names, and a
// journal's names can be told from those of any other save.
std::string NewSaveId() {
  std::random_device random;
  return std::to_string((uint64_t{random()} << 32) ^ random());
}

// How often a rename that fails is tried again, a pause apart (about a second in all).
constexpr int kRenameRetries = 20;

// Carries out the steps of a journal, forward or backward, each judged by what is on disk, so
// that any step may be done again after a kill.
class JournalRun {
 public:
  using FolderOf = std::function<const FolderHandle*(const std::string& place, std::string*)>;
  JournalRun(FolderOps& ops, FolderOf folderOf) : ops_(ops), folderOf_(std::move(folderOf)) {}

  bool Forward(const JournalStep& step, std::string* reason) {
    const FolderHandle* folder = folderOf_(step.place, reason);
    if (!folder) return false;
    if (step.kind == JournalStep::Kind::Rename) {
      // Its temporary gone: renamed before.
      if (!Present(*folder, step.from)) return true;
      if (!step.backup.empty() && Present(*folder, step.name) && !Present(*folder, step.backup) &&
          !Move(*folder, step.name, step.backup, reason))
        return false;
      return Move(*folder, step.from, step.name, reason);
    }
    // A file system that ignores case shows the new file under the twin's name too.
    if (!step.keep.empty() && ops_.SameFile(*folder, step.name, step.keep)) return true;
    if (!Present(*folder, step.name) || Present(*folder, step.backup)) return true;
    return Move(*folder, step.name, step.backup, reason);
  }

  bool Undo(const JournalStep& step, std::string* reason) {
    const FolderHandle* folder = folderOf_(step.place, reason);
    if (!folder) return false;
    // A backup that is there goes back over whatever holds the name now; without one, a file
    // under the name is the new one (undoing leaves none there), which goes back to its
    // temporary name. Its temporary gone alone says nothing: the undoing removes it too.
    if (!step.backup.empty()) {
      return !Present(*folder, step.backup) || Move(*folder, step.backup, step.name, reason);
    }
    if (step.kind == JournalStep::Kind::Rename && !Present(*folder, step.from) &&
        Present(*folder, step.name))
      return Move(*folder, step.name, step.from, reason);
    return true;
  }

  // What the direction leaves behind: the backups after forward, the new files after undo.
  bool Leftover(const JournalStep& step, bool undo, std::string* reason) {
    const FolderHandle* folder = folderOf_(step.place, reason);
    if (!folder) return false;
    if (!undo) return step.backup.empty() || ops_.RemoveFile(*folder, step.backup, reason);
    return step.kind != JournalStep::Kind::Rename || ops_.RemoveFile(*folder, step.from, reason);
  }

 private:
  bool Present(const FolderHandle& folder, const std::string& name) {
    return ops_.KindOf(folder, name) != EntryKind::Missing;
  }
  bool Move(const FolderHandle& folder, const std::string& from, const std::string& to,
            std::string* reason) {
    for (int attempt = 0;; ++attempt) {
      if (ops_.Rename(folder, from, to, reason)) return true;
      if (attempt == kRenameRetries) return false;
      ops_.PauseBeforeRetry();
    }
  }

  FolderOps& ops_;
  FolderOf folderOf_;
};

// The name a step concerns, as reports show it ("pic\a.png").
std::string ShownName(const JournalStep& step) {
  return step.place.empty() ? step.name : step.place + "\\" + step.name;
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
  std::map<int, std::map<std::string, std::vector<std::string>>> byFolder;
  for (size_t f = 0; f < folders_.size(); ++f) {
    bool used = false;
    for (const Entry& entry : entries_) used |= entry.folder == static_cast<int>(f);
    if (!used) continue;
    auto& names = byFolder[static_cast<int>(f)];
    for (const std::string& name : ops_.ListFolder(*folders_[f].handle)) {
      if (!IsTemporaryName(name) && name != kJournalName) names[FoldNameCase(name)].push_back(name);
    }
  }
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    const Entry entry = entries_[i];  // a copy: Add may move the vector
    auto& names = byFolder[entry.folder];
    auto found = names.find(FoldNameCase(entry.name));
    if (found == names.end()) continue;
    for (const std::string& twin : found->second) {
      if (twin == entry.name) continue;
      const std::string shown = JoinPath(FolderFromPath(entry.shown), twin);
      Entry& removal = Add(entry.folder, twin, shown, Step::RemoveTwin);
      // A file system that ignores case shows the new file under the twin's name too.
      if (entry.step == Step::Write) removal.keep = entry.name;
    }
  }
}

std::string FileSet::NewName() {
  return kTemporaryPrefix + saveId_ + "-" + std::to_string(nextName_++) + kTemporarySuffix;
}

std::vector<FileSet::Failure> FileSet::Commit() {
  AddCaseTwins();
  std::vector<Failure> failures = Check();
  if (!failures.empty()) {
    entries_.clear();
    return failures;
  }
  saveId_ = NewSaveId();
  nextName_ = 0;

  std::set<int> written;
  for (Entry& entry : entries_) {
    if (entry.step != Step::Write) continue;
    std::string temporary = NewName();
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
  // Every file that goes is tried now, while nothing has changed: a held one refuses the save.
  for (Entry& entry : entries_) {
    const FolderHandle& folder = *folders_[entry.folder].handle;
    if (ops_.KindOf(folder, entry.name) == EntryKind::Missing) {
      entry.absent = entry.step != Step::Write;
      continue;
    }
    const bool twinOfWritten = !entry.keep.empty() && ops_.SameFile(folder, entry.name, entry.keep);
    std::string reason;
    if (!twinOfWritten && !ops_.CanReplace(folder, entry.name, &reason)) {
      failures.push_back({entry.shown, reason, Failure::Effect::InUse});
      Discard();
      return failures;
    }
    entry.backup = NewName();
  }

  Journal journal;
  journal.folder = ops_.Identity(*folders_[kRoot].handle);
  journal.saveId = saveId_;
  std::vector<const Entry*> stepEntries;
  for (const Entry& entry : entries_) {
    if (entry.absent) continue;
    JournalStep step;
    step.place = folders_[entry.folder].place;
    step.name = entry.name;
    step.backup = entry.backup;
    if (entry.step == Step::Write) {
      step.kind = JournalStep::Kind::Rename;
      step.from = entry.temporary;
    } else {
      step.kind = JournalStep::Kind::Remove;
      step.keep = entry.keep;
    }
    journal.steps.push_back(std::move(step));
    stepEntries.push_back(&entry);
  }
  {
    std::string reason;
    if (!WriteJournal(journal, &reason)) {
      failures.push_back({kJournalName, reason});
      Discard();
      return failures;
    }
  }

  // Past this point the earlier files are being replaced.
  std::map<std::string, const FolderHandle*> places;
  for (const Folder& folder : folders_) places[folder.place] = folder.handle;
  JournalRun run(ops_, [&](const std::string& place, std::string*) { return places[place]; });
  const FolderHandle& root = *folders_[kRoot].handle;
  for (size_t i = 0; i < journal.steps.size(); ++i) {
    std::string reason;
    if (run.Forward(journal.steps[i], &reason)) continue;
    // Undone from the last step back, so that each place gets its own file again. Marked in
    // the journal first: a kill while undoing is undone by the next open, never completed.
    journal.undo = true;
    std::string ignored;
    WriteJournal(journal, &ignored);
    bool undone = true;
    for (size_t j = journal.steps.size(); j-- > 0;) undone &= run.Undo(journal.steps[j], &ignored);
    for (const JournalStep& step : journal.steps) undone &= run.Leftover(step, true, &ignored);
    for (const Folder& folder : folders_) ops_.SyncFolder(*folder.handle, nullptr);
    undone = undone && ops_.RemoveFile(root, kJournalName, nullptr);
    ops_.SyncFolder(root, nullptr);
    failures.push_back({stepEntries[i]->shown, reason,
                        undone ? Failure::Effect::Undone : Failure::Effect::Unfinished});
    entries_.clear();
    return failures;
  }
  // A folder that cannot be flushed may lose the renames into it at a crash: the journal stays
  // for the next open or save to finish.
  std::set<int> touched;
  for (const Entry* entry : stepEntries) touched.insert(entry->folder);
  for (int folder : touched) {
    std::string reason;
    if (ops_.SyncFolder(*folders_[folder].handle, &reason)) continue;
    for (const Entry* entry : stepEntries) {
      if (entry->folder == folder)
        failures.push_back({entry->shown, reason, Failure::Effect::Unfinished});
    }
  }
  if (failures.empty()) {
    // A backup that stays (and with it the journal) is removed by the next open or save; one
    // whose removal a crash loses is a leftover of a temporary name, which the next save
    // removes, so the folders need no flush for them.
    bool clean = true;
    for (const JournalStep& step : journal.steps) clean &= run.Leftover(step, false, nullptr);
    if (clean && ops_.RemoveFile(root, kJournalName, nullptr)) ops_.SyncFolder(root, nullptr);
  }
  entries_.clear();
  return failures;
}

bool FileSet::WriteJournal(const Journal& journal, std::string* reason) {
  const std::string text = ::ComposeJournal(journal);
  const FolderHandle& root = *folders_[kRoot].handle;
  const std::string temporary = NewName();
  if (!ops_.WriteNewFile(root, temporary, text.data(), text.size(), kNewFileMode, reason))
    return false;
  if (!ops_.Rename(root, temporary, kJournalName, reason)) {
    ops_.RemoveFile(root, temporary, nullptr);
    return false;
  }
  if (!ops_.SyncFolder(root, reason)) {
    if (!journal.undo) ops_.RemoveFile(root, kJournalName, nullptr);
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

namespace {

// The journal root holds, when it is whole and was written in root itself.
std::optional<Journal> OwnJournal(FolderOps& ops, const FolderHandle& root, bool* present) {
  *present = ops.KindOf(root, FileSet::kJournalName) != EntryKind::Missing;
  std::string text;
  if (!*present || !ops.ReadSmallFile(root, FileSet::kJournalName, kJournalLimit, text))
    return std::nullopt;
  auto journal = ParseJournal(text);
  const std::string identity = ops.Identity(root);
  if (!journal || identity.empty() || journal->folder != identity) return std::nullopt;
  return journal;
}

}  // namespace

FileSet::JournalKind FileSet::FindJournal(FolderOps& ops, const FolderHandle& root) {
  bool present = false;
  const bool own = OwnJournal(ops, root, &present).has_value();
  return !present ? JournalKind::None : own ? JournalKind::Own : JournalKind::Foreign;
}

FileSet::JournalOutcome FileSet::FinishJournal(FolderOps& ops, const FolderHandle& root) {
  JournalOutcome outcome;
  bool present = false;
  const std::optional<Journal> journal = OwnJournal(ops, root, &present);
  if (!present) return outcome;
  if (!journal) {
    outcome.state = JournalOutcome::State::Foreign;
    return outcome;
  }
  auto stuck = [&](const std::string& file, const std::string& reason) {
    outcome.state = JournalOutcome::State::Unfinished;
    outcome.file = file;
    outcome.reason = reason;
    return outcome;
  };
  std::map<std::string, FolderHandle> places;
  JournalRun run(ops, [&](const std::string& place, std::string* reason) -> const FolderHandle* {
    if (place.empty()) return &root;
    auto [it, added] = places.try_emplace(place);
    if (added) ops.OpenSubfolder(root, place, false, it->second, nullptr, reason);
    return it->second.IsOpen() ? &it->second : nullptr;
  });
  std::string reason;
  const std::vector<JournalStep>& steps = journal->steps;
  if (journal->undo) {
    for (size_t j = steps.size(); j-- > 0;)
      if (!run.Undo(steps[j], &reason)) return stuck(ShownName(steps[j]), reason);
  } else {
    for (const JournalStep& step : steps)
      if (!run.Forward(step, &reason)) return stuck(ShownName(step), reason);
  }
  for (const JournalStep& step : steps)
    if (!run.Leftover(step, journal->undo, &reason)) return stuck(ShownName(step), reason);
  for (auto& [place, folder] : places) {
    if (!ops.SyncFolder(folder, &reason)) return stuck(place, reason);
  }
  if (!ops.RemoveFile(root, kJournalName, &reason) || !ops.SyncFolder(root, &reason))
    return stuck(kJournalName, reason);
  outcome.state = JournalOutcome::State::Finished;
  return outcome;
}

bool FileSet::CompleteJournal(FolderOps& ops, const FolderHandle& root, std::string* reason) {
  const JournalOutcome outcome = FinishJournal(ops, root);
  switch (outcome.state) {
    case JournalOutcome::State::None:
    case JournalOutcome::State::Finished:
      return true;
    case JournalOutcome::State::Foreign:
      if (reason) *reason = "the save journal was written elsewhere";
      return false;
    case JournalOutcome::State::Unfinished:
      if (reason) *reason = outcome.file + ": " + outcome.reason;
      return false;
  }
  return false;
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

std::string FileSet::SaveIdOf(const std::string& temporaryName) {
  if (!IsTemporaryName(temporaryName)) return {};
  const size_t begin = std::strlen(kTemporaryPrefix);
  return temporaryName.substr(begin, temporaryName.rfind('-') - begin);
}

void FileSet::RemoveLeftovers(FolderOps& ops, const FolderHandle& folder) {
  for (const std::string& name : ops.ListFolder(folder)) {
    // Other files stay, as only names of the exact temporary form match; one that cannot be
    // removed waits for the next call.
    if (IsTemporaryName(name)) ops.RemoveFile(folder, name, nullptr);
  }
}
