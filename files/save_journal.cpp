/*
 * Turns a save's journal into text and back. ComposeJournal writes a fixed first line, the folder,
 * the save id, the direction, one line for each step and a closing "end". ParseJournal reads them
 * in that same order and gives nothing at the first line that does not fit, so a change to the
 * layout must be made in both. Its name checks keep each step to portable names and to temporaries
 * of this save.
 */
#include "files/save_journal.h"

#include <sstream>

#include "files/file_name.h"
#include "files/file_set.h"

namespace {

constexpr const char kFirstLine[] = "pilot-save journal 2";

// Empty fields are kept, which holds the columns in place: a rename in the root without a backup,
// "rename\t\tt\tn\t", still gives five parts.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

bool IsPlace(const std::string& place) { return place.empty() || IsPortableFileName(place); }

// A temporary or backup name of the save saveId; optional ones may be empty.
bool IsOwnName(const std::string& name, const std::string& saveId, bool optional) {
  if (name.empty()) return optional;
  return FileSet::IsTemporaryName(name) && FileSet::SaveIdOf(name) == saveId;
}

}  // namespace

// Names are written unchecked and unescaped: a tab or line end in one would make the text
// unreadable to ParseJournal.
std::string ComposeJournal(const Journal& journal) {
  std::string text = std::string(kFirstLine) + "\n";
  text += "folder\t" + journal.folder + "\n";
  text += "save\t" + journal.saveId + "\n";
  text += journal.undo ? "undo\n" : "forward\n";
  for (const JournalStep& step : journal.steps) {
    if (step.kind == JournalStep::Kind::Rename) {
      text +=
          "rename\t" + step.place + "\t" + step.from + "\t" + step.name + "\t" + step.backup + "\n";
    } else {
      text +=
          "remove\t" + step.place + "\t" + step.name + "\t" + step.keep + "\t" + step.backup + "\n";
    }
  }
  return text + "end\n";
}

std::optional<Journal> ParseJournal(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  Journal journal;
  // Reads the next line as key, tab, value; an empty value is refused.
  auto field = [&](const char* key, std::string& value) {
    if (!std::getline(in, line)) return false;
    const std::vector<std::string> parts = SplitTabs(line);
    if (parts.size() != 2 || parts[0] != key || parts[1].empty()) return false;
    value = parts[1];
    return true;
  };
  // The save id must be known before the steps, whose temporary and backup names are checked
  // against it.
  if (!field("folder", journal.folder) || !field("save", journal.saveId)) return std::nullopt;
  if (!std::getline(in, line) || (line != "forward" && line != "undo")) return std::nullopt;
  journal.undo = line == "undo";
  while (std::getline(in, line)) {
    // Anything after "end" and its line break, even an empty line, makes the journal invalid.
    if (line == "end") return in.peek() == EOF ? std::optional(journal) : std::nullopt;
    const std::vector<std::string> parts = SplitTabs(line);
    if (parts.size() != 5 || !IsPlace(parts[1])) return std::nullopt;
    JournalStep step;
    step.place = parts[1];
    // The backup is the last column in both kinds of step; the columns between differ.
    step.backup = parts[4];
    if (parts[0] == "rename") {
      step.kind = JournalStep::Kind::Rename;
      step.from = parts[2];
      step.name = parts[3];
      // A rename cannot do without its temporary name, while its backup may be empty.
      if (!IsOwnName(step.from, journal.saveId, false)) return std::nullopt;
    } else if (parts[0] == "remove") {
      step.kind = JournalStep::Kind::Remove;
      step.name = parts[2];
      step.keep = parts[3];
      // A removal always goes through a backup, so that it can be undone.
      if (step.backup.empty() || (!step.keep.empty() && !IsPortableFileName(step.keep)))
        return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (!IsPortableFileName(step.name) || !IsOwnName(step.backup, journal.saveId, true))
      return std::nullopt;
    journal.steps.push_back(std::move(step));
  }
  return std::nullopt;  // no "end": not whole
}
