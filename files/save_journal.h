// The journal of one save: where it was written (the folder's identity), the save's id (which
// every temporary and backup name of the save carries), the direction the save goes, and the
// renames and removals that put its files in place, in order. A text of our own, one entry a
// line, tab-separated (no name the system writes holds a tab or a line end); the last line
// "end" shows it whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct JournalStep {
  enum class Kind { Rename, Remove };
  Kind kind = Kind::Rename;
  std::string place;   // the folder, one name inside the tree's root; empty for the root
  std::string from;    // Rename: the temporary name
  std::string name;    // the name put in place, or removed
  std::string keep;    // Remove: kept when name is the same file as keep (empty: none)
  std::string backup;  // where the file that name held waits until the end (empty: none)
};

struct Journal {
  std::string folder;  // FolderOps::Identity of the tree's root where it was written
  std::string saveId;  // the id in every temporary and backup name of the save
  bool undo = false;   // the save failed and is being undone
  std::vector<JournalStep> steps;
};

std::string ComposeJournal(const Journal& journal);
// The journal; nullopt when text is not a whole journal of this kind, or names anything but
// plain names inside the tree, or temporary and backup names of another save (a journal found
// in a folder may come from anywhere).
std::optional<Journal> ParseJournal(const std::string& text);
