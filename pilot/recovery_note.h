// The note beside a recovery copy (recovery.txt): the folder the pilot came from and the time
// of its last edit. The folder is stored with its length before it, so that any name, a line
// feed in it included, comes back exactly:
//   pilot-editor recovery 2
//   folder 18
//   /home/kai/pilots/A
//   edited 1798000000
// The first form (the folder's line, then the time's) is read too.
#pragma once

#include <cstdint>
#include <string>

struct RecoveryInfo {
  std::string origin;       // the folder the pilot was opened from or saved to; empty: none
  bool originKnown = true;  // false: the note was damaged where it names the folder
  int64_t writtenAt{};      // the pilot's last edit, seconds since 1970 UTC; 0: unknown
};

std::string RecoveryNoteBytes(const RecoveryInfo& info);
// What a note says; what cannot be read of it is unknown (a note without sense at all: folder
// and time unknown), never taken from the rest.
RecoveryInfo ParseRecoveryNote(const std::string& bytes);
