// The pilot folder: saving the editor's pilot into one, and opening one.
//   NAME\pilot.spt, NAME\pilot.txt, NAME\0.txt ... 9.txt, NAME\pic\*, NAME\ogg\*
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/folder_lock.h"
#include "files/folder_ops.h"
#include "pilot/decode_pool.h"
#include "pilot/save_refusals.h"
#include "pilot/script_writer.h"
#include "pilot/slot_entry.h"

class ScriptObserver;
class Window;
struct PilotSnapshot;

struct SaveResult {
  enum class Refusal {
    None,               // the save ran; unwritten lists what failed
    PilotNameMissing,   // the pilot has no name; nothing was written
    BadPilotName,       // the name cannot be one folder; nothing was written
    BadFileName,        // a slot's file name cannot be stored; nothing was written
    SameNameDiffers,    // two slots of one kind would share a file; nothing was written
    Busy,               // another save of the folder ran all the time the save waited
    FolderMoved,        // the chosen folder was renamed or removed while the save waited
    InUse,              // a file the save would replace is held or cannot be replaced
    JournalForeign,     // the pilot folder holds a save journal written elsewhere
    JournalUnfinished,  // the journal of an earlier save of the folder cannot be finished
    SlotFileUnread,     // slots hold no bytes of the file they name; nothing was written
  };
  Refusal refusal = Refusal::None;
  // The file name, with BadFileName, SameNameDiffers, InUse and JournalUnfinished (as named
  // inside the pilot folder); the chosen folder, with Busy and FolderMoved; the journal's
  // path, with JournalForeign. Nothing was written with any refusal.
  std::string refusedName;
  // With SlotFileUnread, each such slot as the user finds it: its list, number and file name.
  std::vector<std::string> refusedSlots;
  std::string refusedReason;  // InUse and JournalUnfinished: the system's explanation
  // A rename failed (unwritten names it) and the save undid what it had done: every earlier
  // file is as it was.
  bool undone = false;
  // Files and folders that could not be written, as named inside the pilot folder ("pilot.txt",
  // "pic\a.png", ...); the pilot folder itself under the name of the pilot. A save that
  // fails before it replaces anything leaves every earlier file as it was.
  std::vector<std::string> unwritten;
  std::vector<std::string> reasons;  // the system's explanation for each of unwritten
  // The pilot folder's name in the chosen folder: the pilot's name, or the case-only twin of it
  // that was there (a folder made on Windows), which the save wrote into.
  std::string folderName;

  bool Succeeded() const { return refusal == Refusal::None && unwritten.empty(); }
};

// How a save waits for another save of the same folder.
struct SaveWait {
  std::chrono::milliseconds limit = kSaveLockWait;
  std::function<void()> whileWaiting;  // called every few milliseconds meanwhile
};

// Writes the pilot folder of PilotEditor's pilot inside parentFolder, all or nothing (see
// FileSet), one save at a time per parent folder (FolderLock on parentFolder itself). Below
// parentFolder nothing is reached through a symbolic link: the pilot folder, "pic", "ogg" and
// every file are opened, written, renamed and removed relative to folder handles, and a link
// in any of those places refuses the save before anything is written. A folder of those names
// that is there in another letter case ("PIC", made on Windows) is written into, never given a
// twin beside it. Once the lock is held, parentFolder must still lead to the folder locked
// (FolderMoved otherwise). A journal that a killed save of the folder left is finished first,
// then its temporary files are removed; a journal from elsewhere, or one that cannot be
// finished, refuses the save. Shows no message; the callers turn the result into one with
// ReportSaveResult. Leaves the process's current folder at the pilot folder's "ogg" folder when
// the save succeeded.
SaveResult SavePilot(const std::string& parentFolder, const SaveWait& wait = {});
// The same on the given file operations (tests put failing ones here).
SaveResult SavePilot(const std::string& parentFolder, FolderOps& ops, const SaveWait& wait = {});

// A file a copy of the pilot keeps beside the pilot's own (in the pilot folder's root).
struct ExtraFile {
  std::string name;
  std::string bytes;
};
// The writing half of a save, for any pilot into any open pilot folder, on any thread: the
// pilot's files and extra, all or nothing (FileSet), after finishing a journal a killed
// write left there and removing its temporary files (a journal it cannot finish, or one from
// elsewhere, is its only refusal). Locks nothing: the
// caller decides the folder and keeps other writers out. pic and ogg are made as needed and
// removed again when the write fails while they are empty. oggOut, when given, receives the
// "ogg" folder. unread says whether the script names slots without their file's bytes.
SaveResult WritePilotFolder(const PilotSnapshot& pilot, FolderOps& ops,
                            const FolderHandle& pilotFolder, const std::vector<ExtraFile>& extra,
                            FolderHandle* oggOut = nullptr, UnreadSlots unread = UnreadSlots::Left);

struct SaveMessage {
  std::string text;
  std::string caption;
};
// What the user is told about a save; nothing when it succeeded.
std::optional<SaveMessage> SaveResultMessage(const SaveResult& result);
// Shows SaveResultMessage through the modal host.
void ReportSaveResult(const SaveResult& result, Window* owner);

// The script of a pilot folder (code page 932): its "pilot.spt", looked up ignoring letter case
// as every reader of a pilot folder does; what a folder named as a pilot means.
std::string ScriptInFolder(const std::string& folder);

struct OpenResult {
  bool scriptRead = false;    // the script could be opened
  bool nameRead = false;      // "pilot.txt" was read into the name
  std::string scriptFailure;  // why the script could not be opened, for people
  // The journal of a save found in the folder (FileSet).
  enum class Journal {
    None,        // none, or one of the folder's own that the open finished
    Left,        // left as it is: the open does not finish journals
    Foreign,     // written elsewhere (an archive, a copy): never carried out
    Unfinished,  // the folder's own, but it cannot be finished (read-only media)
  };
  Journal journal = Journal::None;
  bool journalOwn = false;  // Left: the folder's own, which the editor's open finishes
  std::string folder;       // the script's folder, absolute (code page 932)
  std::string journalFile, journalReason;  // Unfinished: the step that cannot be done
};

struct OpenOptions {
  // Whether a journal the folder's own save left is finished (the editor) or only reported
  // (the read-only tools, which never write into a pilot folder).
  bool finishJournal = false;
  // How the open waits for a save of the folder, which it must not read between its renames.
  SaveWait wait;
  // The file operations that finish a journal; null: the system's (tests put failing ones here).
  FolderOps* ops = nullptr;
};
// Empties the pilot (PilotEditor::ClearPilot), makes the script's folder current, waits for a
// save of the folder that runs now and keeps others out until it is done (FolderLock on the
// folder's parent, as the save takes it), finishes the journal a killed save of the folder
// left or only reports it (options), reads the script there, then
// the name from "pilot.txt" and message n from "n.txt" (looked up ignoring letter case, as on
// Windows). A path without a folder is read in the current folder. Nothing is read when the folder
// cannot be entered. observer, when given, follows the script's statements as they are read. The
// pictures and clips are read and decoded on pool while the script is read (SlotLoader); the slots
// end as a one-by-one read leaves them. withoutDevices: what a slot whose device is missing
// decodes (SlotDecode::Facts: what the file decodes to, holding no pixels or samples).
OpenResult OpenPilot(const std::string& scriptPath, ScriptObserver* observer = nullptr,
                     DecodePool& pool = DecodePool::Shared(),
                     SlotDecode withoutDevices = SlotDecode::None, const OpenOptions& options = {});
// What the user is told about the journal an open found; nothing when there is nothing to say.
std::optional<SaveMessage> OpenJournalMessage(const OpenResult& result);
