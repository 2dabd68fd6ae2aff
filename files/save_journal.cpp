/*
 * Turns the steps of a save into text and back. ParseJournal returns steps only when the header,
 * the four fields of each step and the closing line all fit; it gives no partial list, so one bad
 * line rejects the whole text.
 */
#include "files/save_journal.h"

#include <sstream>

#include "files/file_name.h"
#include "files/file_set.h"

namespace {

constexpr const char kFirstLine[] = "pilot-save journal 1";

// Empty fields are kept, which the count of four relies on: a removal in the root with nothing to
// keep has an empty second and last field and still splits into four.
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

}  // namespace

std::string ComposeJournal(const std::vector<JournalStep>& steps) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const JournalStep& step : steps) {
    if (step.kind == JournalStep::Kind::Rename) {
      text += "rename\t" + step.place + "\t" + step.from + "\t" + step.name + "\n";
    } else {
      text += "remove\t" + step.place + "\t" + step.name + "\t" + step.keep + "\n";
    }
  }
  return text + "end\n";
}

std::optional<std::vector<JournalStep>> ParseJournal(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  std::vector<JournalStep> steps;
  while (std::getline(in, line)) {
    // getline has already taken the line end after "end", so anything still to read, even an empty
    // line, rejects the journal.
    if (line == "end") return in.peek() == EOF ? std::optional(steps) : std::nullopt;
    const std::vector<std::string> parts = SplitTabs(line);
    if (parts.size() != 4 || !IsPlace(parts[1])) return std::nullopt;
    JournalStep step;
    step.place = parts[1];
    if (parts[0] == "rename") {
      step.kind = JournalStep::Kind::Rename;
      step.from = parts[2];
      step.name = parts[3];
      // The source must be a temporary name, so a step that would rename an ordinary file is
      // refused.
      if (!FileSet::IsTemporaryName(step.from) || !IsPortableFileName(step.name))
        return std::nullopt;
    } else if (parts[0] == "remove") {
      step.kind = JournalStep::Kind::Remove;
      step.name = parts[2];
      step.keep = parts[3];
      if (!IsPortableFileName(step.name) || (!step.keep.empty() && !IsPortableFileName(step.keep)))
        return std::nullopt;
    } else {
      return std::nullopt;
    }
    steps.push_back(std::move(step));
  }
  return std::nullopt;  // no "end": not whole
}
