// The journal of one save: the renames and removals that put its files in place, in order.
// A text of our own, one step a line, tab-separated (no name the system writes holds a tab or
// a line end); the last line "end" shows it whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct JournalStep {
  enum class Kind { Rename, Remove };
  Kind kind = Kind::Rename;
  std::string place;  // the folder, one name inside the tree's root; empty for the root
  std::string from;   // Rename: the temporary name
  std::string name;   // the name put in place, or removed
  std::string keep;   // Remove: kept when name is the same file as keep (empty: none)
};

std::string ComposeJournal(const std::vector<JournalStep>& steps);
// The steps; nullopt when text is not a whole journal or names anything but plain names
// inside the tree (a journal found in a folder may come from anywhere).
std::optional<std::vector<JournalStep>> ParseJournal(const std::string& text);
