// Recovery copies through the real window: written after a change as a save writes the pilot,
// removed when nothing is left unsaved, brought back (or removed) at the next start after the
// editor was killed, written by SIGTERM; and the open pilot's files changed on disk.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "editor/disk_watch.h"
#include "editor/recovery_writer.h"
#include "files/path.h"
#include "pilot/pilot_folder.h"
#include "pilot/pilot_snapshot.h"
#include "pilot/recovery_note.h"
#include "resources/texts.h"
#include "tests/app/editor_process.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 20000;  // a loaded machine, a sanitizer build

// Waits until done() holds, at most kWaitMs; whether it held.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::milliseconds(kWaitMs);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class Recovery : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    MakePicture("red.png", 8, 8, 0xFFFF0000);
    MakePicture("green.png", 8, 8, 0xFF00FF00);
    MakeClip("a.ogg");
  }
  std::string Root() const { return state / "pilot-editor/recovery"; }
  // The editor folders under the root.
  std::vector<std::string> Folders() const {
    return fixtures::Exists(Root()) ? fixtures::ListFolder(Root()) : std::vector<std::string>{};
  }
  // The folders holding a copy.
  std::vector<std::string> Copies() const {
    std::vector<std::string> copies;
    for (const std::string& f : Folders())
      if (fixtures::Exists(Root() + "/" + f + "/recovery.txt")) copies.push_back(Root() + "/" + f);
    return copies;
  }
  void StartWithDelay(std::chrono::milliseconds delay) {
    editor.StartRecovery();
    ASSERT_TRUE(editor.recovery);
    editor.recovery->SetDelay(delay);
  }
  // Edits of every kind that a copy keeps.
  void Edit() {
    AddPictures(0, {"red.png", "green.png"});
    AddSounds(3, {"a.ogg"});
    ReplaceTextByTyping(*dialog, ids::kPilotName, "Kai");
    SelectListLine(*dialog, ids::kAnimationList, 2);
    ClickButton(*dialog, ids::kAddStep);
    ReplaceTextByTyping(*dialog, ids::kMessage, Cp("こんにちは"));
  }
  // The copy's files, as a save would name them (its note left out).
  static std::map<std::string, std::string> PilotFiles(const std::string& folder) {
    auto tree = fixtures::Tree(folder);
    tree.erase("recovery.txt");
    return tree;
  }
};

TEST_F(Recovery, ACopyIsWrittenSoonAfterAChangeAsASaveWritesThePilot) {
  StartWithDelay(std::chrono::milliseconds(200));
  EXPECT_TRUE(modal.messages.empty()) << "nothing to offer at a first start";
  ASSERT_EQ(Folders().size(), 1u);
  EXPECT_TRUE(Copies().empty()) << "no copy without a change";
  Edit();
  ASSERT_TRUE(WaitFor([&] { return Copies().size() == 1; })) << "no copy was written";
  editor.recovery->Flush();  // the last of the edits, when the first write took an earlier one

  fixtures::TempDir saved;
  ASSERT_TRUE(SavePilot(saved.path()).Succeeded());
  EXPECT_EQ(PilotFiles(Copies().front()), fixtures::Tree(saved / "Kai"));
  const RecoveryInfo note =
      ParseRecoveryNote(fixtures::ReadFile(Copies().front() + "/recovery.txt"));
  EXPECT_TRUE(note.originKnown);
  EXPECT_EQ(note.origin, "") << "a pilot never saved has no folder";
  EXPECT_LE(std::abs(note.writtenAt - static_cast<int64_t>(std::time(nullptr))), 60);
}

TEST_F(Recovery, TheCopyGoesWhenNothingIsLeftUnsaved) {
  struct Case {
    const char* what;
    std::function<void()> act;
    bool folderStays;  // the editor still runs and keeps its folder
  };
  fixtures::TempDir saves, other;
  editor.pilot.name = "Other";
  ASSERT_TRUE(SavePilot(other.path()).Succeeded());
  editor.ClearPilot();
  const std::vector<Case> cases = {
      {"a save",
       [&] {
         modal.folderAnswers.push_back(saves.path());
         ChooseMenuItem(*dialog, ids::kMenuSave);
       },
       true},
      {"every edit undone",
       [&] {
         while (MenuItemEnabled(*dialog, ids::kMenuUndo)) ChooseMenuItem(*dialog, ids::kMenuUndo);
       },
       true},
      {"another pilot opened, the changes discarded",
       [&] {
         modal.messageAnswers.push_back(MbResult::Yes);
         modal.openAnswers.push_back(OpenFileChoice{other / "Other", {"pilot.spt"}});
         ChooseMenuItem(*dialog, ids::kMenuOpen);
         EXPECT_EQ(editor.pilot.name, "Other");
       },
       true},
      {"a clean end",
       [&] {
         modal.messageAnswers.push_back(MbResult::Yes);
         ClickCloseBox(*dialog);
         windows.ProcessPendingEvents();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor.recovery.reset();
    StartWithDelay(std::chrono::milliseconds(0));
    editor.StartHistory();
    Edit();
    ASSERT_TRUE(WaitFor([&] { return Copies().size() == 1; }));
    c.act();
    if (editor.recovery) editor.recovery->Flush();
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(Folders().size(), c.folderStays ? 1u : 0u);
    if (!c.folderStays) break;  // the window is gone
  }
}

TEST_F(Recovery, TheQuestionNamesTheFolderThePilotCameFromAndTheTime) {
  editor.pilot.name = "Kai";
  fixtures::TempDir saves;
  ASSERT_TRUE(SavePilot(saves.path()).Succeeded());
  modal.openAnswers.push_back(OpenFileChoice{saves / "Kai", {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  StartWithDelay(std::chrono::milliseconds(0));
  SelectListLine(*dialog, ids::kAnimationList, 4);
  const std::time_t before = std::time(nullptr);
  ReplaceTextByTyping(*dialog, ids::kMessage, "left");
  editor.recovery->Flush();
  const std::time_t after = std::time(nullptr);
  // The editor gone without a clean end: its folder's lock goes with it, its copy stays.
  editor.recovery.reset();

  modal.messages.clear();
  modal.messageAnswers.push_back(MbResult::Yes);
  editor.StartRecovery();
  ASSERT_EQ(modal.messages.size(), 1u);
  auto question = [&](std::time_t written) {
    char time[32];
    std::strftime(time, sizeof time, "%Y/%m/%d %H:%M", std::localtime(&written));
    return Utf8(texts::T().recoverQuestion) + "\n" + saves / "Kai" + "\n" + time;
  };
  const std::string asked = Utf8(modal.messages[0].text);
  EXPECT_TRUE(asked == question(before) || asked == question(after)) << asked;
  EXPECT_EQ(editor.pilot.messages[4], "left");
  EXPECT_TRUE(editor.HasUnsavedChanges());
  // A second crash names the same folder: the copy keeps where the pilot came from.
  editor.recovery->Flush();
  const RecoveryInfo note = ParseRecoveryNote(fixtures::ReadFile(Copies().at(0) + "/recovery.txt"));
  EXPECT_EQ(note.origin, saves / "Kai");
}

// A disk that can be made full: every file written fails with the system's reason while it
// is. Records the threads that wrote.
class FillingDisk : public FolderOps {
 public:
  FillingDisk() { MakeOwnerOnly(); }
  bool WriteNewFile(const FolderHandle& folder, const std::string& name, const void* data,
                    size_t size, uint32_t mode, std::string* reason) override {
    {
      std::lock_guard lock(mutex_);
      writers_.insert(std::this_thread::get_id());
    }
    if (full) {
      if (reason) *reason = "No space left on device";
      return false;
    }
    return FolderOps::WriteNewFile(folder, name, data, size, mode, reason);
  }
  std::set<std::thread::id> Writers() const {
    std::lock_guard lock(mutex_);
    return writers_;
  }
  std::atomic<bool> full{false};

 private:
  mutable std::mutex mutex_;
  std::set<std::thread::id> writers_;
};

// A copy left by an editor that is gone, made by this one: edited, written, then let go.
class RecoveryLeft : public Recovery {
 protected:
  void LeaveACopy() {
    StartWithDelay(std::chrono::milliseconds(0));
    ReplaceTextByTyping(*dialog, ids::kPilotName, "Kai");
    editor.recovery->Flush();
    copy = Copies().at(0);
    editor.recovery.reset();
    editor.ClearPilot();
    editor.StartHistory();
    modal.messages.clear();
  }
  std::string Question(const std::string& folderShown, const std::string& timeShown) const {
    return texts::T().recoverQuestion + "\n" + folderShown + "\n" + timeShown;
  }
  static std::string LocalTime(std::time_t time) {
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", std::localtime(&time));
    return text;
  }
  std::string copy;
};

// Only the user's no gives a copy up: a question that went unanswered (the system ended the
// editor while it was open) keeps the copy it asked about and every other.
TEST_F(RecoveryLeft, AnUnansweredQuestionKeepsEveryCopy) {
  LeaveACopy();
  const std::string first = copy;
  copy = Root() + "/editor-0000000000000001";
  std::filesystem::copy(fixtures::FromUtf8(first), fixtures::FromUtf8(copy),
                        std::filesystem::copy_options::recursive);
  modal.messageAnswers.push_back(MbResult::Cancel);
  StartWithDelay(std::chrono::milliseconds(0));
  EXPECT_EQ(modal.messages.size(), 1u) << "no more questions after one went unanswered";
  EXPECT_EQ(editor.pilot.name, "");
  editor.recovery->Close();
  editor.recovery.reset();
  std::vector<std::string> left = Copies();
  std::sort(left.begin(), left.end());
  std::vector<std::string> made{first, copy};
  std::sort(made.begin(), made.end());
  EXPECT_EQ(left, made);
}

// A note that cannot be read keeps its copy, which is offered with its folder and time
// unknown; one that can tells the time of the pilot's last edit, which bringing the copy back
// keeps (it is no edit).
TEST_F(RecoveryLeft, TheQuestionShowsTheTimeOfTheLastEditOrWhatIsUnknown) {
  const std::time_t edited = 1700000000;
  const struct {
    const char* what;
    std::string note;
    std::string asked;
    int64_t keptTime;  // 0: now
  } cases[] = {
      {"a note of a folder and time", RecoveryNoteBytes({folder.path(), true, edited}),
       Question(folder.path(), LocalTime(edited)), edited},
      {"a note in the first form", "\n1700000000\n",
       Question(texts::T().recoverNoFolder, LocalTime(edited)), edited},
      {"a cut note", "/home/kai/pil",
       Question(texts::T().recoverUnknownFolder, texts::T().recoverUnknownTime), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LeaveACopy();
    ASSERT_TRUE(fixtures::WriteFile(copy + "/recovery.txt", c.note));
    modal.messageAnswers.push_back(MbResult::Yes);
    StartWithDelay(std::chrono::milliseconds(0));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(Utf8(modal.messages[0].text), Utf8(c.asked));
    EXPECT_EQ(editor.pilot.name, "Kai");
    EXPECT_TRUE(editor.HasUnsavedChanges());
    editor.recovery->Flush();
    const RecoveryInfo kept = ParseRecoveryNote(fixtures::ReadFile(copy + "/recovery.txt"));
    if (c.keptTime != 0) {
      EXPECT_EQ(kept.writtenAt, c.keptTime);
    } else {
      EXPECT_LE(std::abs(kept.writtenAt - static_cast<int64_t>(std::time(nullptr))), 60);
    }
    // The next edit is the last one now.
    ReplaceTextByTyping(*dialog, ids::kPilotName, "Kai2");
    editor.recovery->Flush();
    EXPECT_LE(std::abs(ParseRecoveryNote(fixtures::ReadFile(copy + "/recovery.txt")).writtenAt -
                       static_cast<int64_t>(std::time(nullptr))),
              60);
    editor.recovery->Close();
    editor.recovery.reset();
  }
}

// A full disk: the user hears of it once, from the window's thread (never the writer's), with
// the system's reason; the writer keeps trying without another change, and a later run of
// failures after a write that worked is told again.
TEST_F(Recovery, AFailedWriteIsToldOnceFromTheWindowAndTriedAgain) {
  StartWithDelay(std::chrono::milliseconds(0));
  FillingDisk disk;
  editor.recovery->WriteThrough(disk);
  disk.full = true;
  Edit();
  editor.recovery->Flush();
  EXPECT_TRUE(Copies().empty());
  EXPECT_TRUE(modal.messages.empty()) << "nothing shown from the writer";
  EXPECT_FALSE(disk.Writers().empty());
  EXPECT_EQ(disk.Writers().count(std::this_thread::get_id()), 0u) << "written off the window";

  editor.EveryFrame();
  ASSERT_EQ(modal.messages.size(), 1u);
  const std::string told = modal.messages[0].text;
  EXPECT_EQ(
      told.rfind(texts::T().recoveryWriteFailed + "\n" + editor.recovery->FolderPath() + "\n", 0),
      0u)
      << Utf8(told);
  EXPECT_NE(told.find(": No space left on device"), std::string::npos) << Utf8(told);
  EXPECT_EQ(modal.messages[0].caption, texts::T().error);
  ReplaceTextByTyping(*dialog, ids::kMessage, "more");
  editor.recovery->Flush();
  editor.EveryFrame();
  EXPECT_EQ(modal.messages.size(), 1u) << "told once";

  disk.full = false;
  ASSERT_TRUE(WaitFor([&] { return Copies().size() == 1; })) << "never tried again";
  editor.EveryFrame();
  EXPECT_EQ(modal.messages.size(), 1u);
  disk.full = true;
  ReplaceTextByTyping(*dialog, ids::kPilotName, "Again");
  editor.recovery->Flush();
  editor.EveryFrame();
  EXPECT_EQ(modal.messages.size(), 2u);
  EXPECT_EQ(Copies().size(), 1u) << "the earlier copy stays whole";
  disk.full = false;
  editor.recovery->Flush();
  EXPECT_EQ(fixtures::ReadFile(Copies().at(0) + "/pilot.txt"), "Again");
}

// The writer's thread: a burst of changes makes one write, of the last of them, once the delay
// after the first is over.
TEST_F(Recovery, ABurstOfChangesMakesOneWriteOfTheLast) {
  StartWithDelay(std::chrono::milliseconds(400));
  const auto first = Clock::now();
  for (int version = 2; version < 102; ++version) {
    editor.pilot.name = "v" + std::to_string(version);
    editor.recovery->Keep(static_cast<uint64_t>(version), TakeSnapshot(editor), "");
  }
  ASSERT_TRUE(WaitFor([&] { return editor.recovery->Writes() == 1; }));
  EXPECT_GE(Clock::now() - first, std::chrono::milliseconds(400));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(editor.recovery->Writes(), 1u);
  EXPECT_EQ(fixtures::ReadFile(Copies().at(0) + "/pilot.txt"), "v101");
}

class RecoveryAfterAnEnd : public Recovery {
 protected:
  std::map<std::string, std::string> Env() const {
    return {{"QT_QPA_PLATFORM", "offscreen"},
            {"ALSOFT_DRIVERS", "null"},
            {"XDG_STATE_HOME", state.path()},
            {"HOME", folder.path()},
            {"XDG_CONFIG_HOME", folder / "config"}};
  }
  // The one copy an ended child left, of the pilot it made (its name and its one picture).
  void ExpectOneCopyOfTheChildsPilot() {
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(fixtures::ReadFile(Copies().front() + "/pilot.txt"), "Kai");
    EXPECT_EQ(fixtures::ReadFile(Copies().front() + "/pic/red.png"),
              fixtures::ReadFile(folder / "red.png"));
  }
  // The pilot the child made: its name and its one picture, with their views.
  void ExpectChildsPilot() {
    EXPECT_EQ(editor.pilot.name, "Kai");
    EXPECT_EQ(Text(ids::kPilotName), "Kai");
    ASSERT_TRUE(editor.pictures[0].HoldsFile());
    EXPECT_EQ(editor.pictures[0].fileName, "red.png");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(editor.pictures[0].fileData.get()),
                          editor.pictures[0].fileSize),
              fixtures::ReadFile(folder / "red.png"));
    EXPECT_NE(editor.pictures[0].sprite.texture, nullptr);
    EXPECT_NE(Line(ids::kPictureList, 0).find("red.png"), std::string::npos);
  }
};

TEST_F(RecoveryAfterAnEnd, AKilledEditorsCopyIsOfferedAndRestoredAsUnsavedChanges) {
  {
    EditorProcess child(RECOVERY_CHILD, {folder.path(), "0"}, Env());
    ASSERT_GT(child.Pid(), 0);
    // Its last edit written too.
    ASSERT_TRUE(WaitFor([&] {
      const auto copies = Copies();
      return copies.size() == 1 && fixtures::Exists(copies.front() + "/pilot.txt") &&
             fixtures::ReadFile(copies.front() + "/pilot.txt") == "Kai";
    })) << "the child wrote no copy";
    // While it runs, its copy is its own: a second editor neither offers nor takes it.
    StartWithDelay(std::chrono::milliseconds(0));
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(Folders().size(), 2u);
    editor.recovery->Close();
    editor.recovery.reset();
    ASSERT_EQ(::kill(child.Pid(), SIGKILL), 0);
    child.WaitForExit(kWaitMs);
  }
  const std::string copy = Copies().at(0);

  modal.messageAnswers.push_back(MbResult::Yes);
  StartWithDelay(std::chrono::milliseconds(0));
  ASSERT_EQ(modal.messages.size(), 1u);
  const auto& asked = modal.messages.front();
  EXPECT_EQ(asked.caption, texts::T().confirm);
  EXPECT_EQ(asked.buttons, MbButtons::YesNo);
  EXPECT_EQ(
      asked.text.rfind(texts::T().recoverQuestion + "\n" + texts::T().recoverNoFolder + "\n", 0),
      0u)
      << Utf8(asked.text);
  EXPECT_EQ(asked.text.size(),
            (texts::T().recoverQuestion + "\n" + texts::T().recoverNoFolder + "\n2026/12/17 10:15")
                .size())
      << "the time as year/month/day hours:minutes: " << Utf8(asked.text);
  ExpectChildsPilot();
  EXPECT_TRUE(editor.HasUnsavedChanges());
  // The copy's folder is this editor's now: one folder, one copy.
  EXPECT_EQ(Folders().size(), 1u);
  EXPECT_EQ(Copies(), std::vector<std::string>{copy});
  editor.recovery->Flush();

  // A save goes where the user chooses, as any save; the copy goes.
  fixtures::TempDir saves;
  modal.folderAnswers.push_back(saves.path());
  ChooseMenuItem(*dialog, ids::kMenuSave);
  EXPECT_TRUE(fixtures::Exists(saves / "Kai/pic/red.png"));
  editor.recovery->Flush();
  EXPECT_TRUE(Copies().empty());
}

TEST_F(RecoveryAfterAnEnd, NoRemovesTheCopy) {
  {
    EditorProcess child(RECOVERY_CHILD, {folder.path(), "0"}, Env());
    ASSERT_TRUE(WaitFor([&] {
      const auto copies = Copies();
      return copies.size() == 1 && fixtures::Exists(copies.front() + "/pilot.txt") &&
             fixtures::ReadFile(copies.front() + "/pilot.txt") == "Kai";
    }));
    ::kill(child.Pid(), SIGKILL);
    child.WaitForExit(kWaitMs);
  }
  modal.messageAnswers.push_back(MbResult::No);
  StartWithDelay(std::chrono::milliseconds(0));
  EXPECT_EQ(modal.messages.size(), 1u);
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(Folders().size(), 1u) << "only the new editor's own";
  EXPECT_FALSE(editor.HasUnsavedChanges());
  EXPECT_EQ(editor.pilot.name, "");
}

// However the system ends the editor, the change is on disk first: a SIGTERM (the editor ends
// in its order) or a session's end announced (the process may vanish right after).
TEST_F(RecoveryAfterAnEnd, SigtermOrASessionsEndWritesTheCopy) {
  for (bool sessionEnd : {false, true}) {
    SCOPED_TRACE(sessionEnd ? "session end" : "SIGTERM");
    std::filesystem::remove(fixtures::FromUtf8(folder / "edited"));
    // The copies' delay is an hour: only the end can write it.
    std::vector<std::string> arguments{folder.path(), "3600000"};
    if (sessionEnd) arguments.push_back("session-end");
    EditorProcess child(RECOVERY_CHILD, arguments, Env());
    ASSERT_GT(child.Pid(), 0);
    if (sessionEnd) {
      EXPECT_EQ(child.WaitForExit(kWaitMs), 0);
    } else {
      ASSERT_TRUE(WaitFor([&] { return fixtures::Exists(folder / "edited"); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_TRUE(Copies().empty());
      ASSERT_EQ(::kill(child.Pid(), SIGTERM), 0);
      EXPECT_EQ(child.WaitForExit(kWaitMs), 0);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectOneCopyOfTheChildsPilot());
    // Taken (and so removed) by a start that says yes, for the next round.
    std::filesystem::remove_all(fixtures::FromUtf8(Copies().front()));
  }
}

// The window destroyed by another X11 client while a box or dialog is open over it: the box
// goes with the window, and the editor ends as cleanly as ever, its last edit (younger than
// the copies' delay) on disk.
TEST_F(RecoveryAfterAnEnd, TheWindowGoneWithABoxOpenEndsCleanlyWithTheCopyWritten) {
  Xvfb server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
  auto env = Env();
  env["QT_QPA_PLATFORM"] = "xcb";
  env["DISPLAY"] = server.Display();
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(
      xcb_connect(server.Display().c_str(), nullptr), xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(x.get()), 0);
  for (const char* open : {"box", "open-dialog", "folder-picker"}) {
    SCOPED_TRACE(open);
    // The copies' delay is an hour: only the end can write it.
    EditorProcess child(RECOVERY_CHILD, {folder.path(), "3600000", open}, env);
    ASSERT_GT(child.Pid(), 0);
    const xcb_window_t window = WaitForMainWindow(x.get(), child.Pid(), kWaitMs);
    ASSERT_NE(window, 0u) << "the window never showed";
    ASSERT_TRUE(WaitFor([&] { return !ShownWindowsOf(x.get(), child.Pid(), true).empty(); }))
        << "nothing opened over the window";
    EXPECT_TRUE(Copies().empty());
    xcb_destroy_window(x.get(), window);
    xcb_flush(x.get());
    EXPECT_EQ(child.WaitForExit(kWaitMs), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectOneCopyOfTheChildsPilot());
    std::filesystem::remove_all(fixtures::FromUtf8(Copies().front()));
  }
}

class DiskChanges : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    MakePicture("red.png", 8, 8, 0xFFFF0000);
    AddPictures(0, {"red.png"});
    editor.pilot.name = "Kai";
    ASSERT_TRUE(SavePilot(saves.path()).Succeeded());
    editor.ClearPilot();
    modal.openAnswers.push_back(OpenFileChoice{saves / "Kai", {"pilot.spt"}});
    ChooseMenuItem(*dialog, ids::kMenuOpen);
    ASSERT_TRUE(editor.pictures[0].HoldsFile());
    modal.messages.clear();
  }
  // Another program writes the picture again, in another colour: in place, or as a new file
  // renamed over the old one.
  void ExportAgain(QRgb color, bool byRename) {
    const std::string place = saves / "Kai/pic/red.png";
    const std::string written = byRename ? saves / "Kai/pic/new.png" : place;
    ASSERT_TRUE(fixtures::MakeSolidPicture(written, 8, 8, color));
    if (byRename) {
      ASSERT_EQ(std::rename(written.c_str(), place.c_str()), 0);
    }
  }
  fixtures::TempDir saves;
};

TEST_F(DiskChanges, AChangedFileIsAskedAboutOnceAndReadAgainAsOneUndoableStep) {
  for (bool byRename : {false, true}) {
    SCOPED_TRACE(byRename ? "written and renamed" : "written in place");
    editor.NoticeDiskChanges();
    EXPECT_TRUE(modal.messages.empty()) << "nothing changed";
    const std::string before = PilotAndViews();
    ExportAgain(byRename ? 0xFF0000FF : 0xFF00FF00, byRename);

    modal.messageAnswers.push_back(MbResult::Yes);
    editor.NoticeDiskChanges();
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].caption, texts::T().confirm);
    EXPECT_EQ(modal.messages[0].buttons, MbButtons::YesNo);
    EXPECT_EQ(modal.messages[0].text,
              texts::T().changedOnDisk + "\n" + JoinPath(saves / "Kai", "pic\\red.png"));
    const PictureEntry& slot = editor.pictures[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot.fileData.get()), slot.fileSize),
              fixtures::ReadFile(saves / "Kai/pic/red.png"));
    EXPECT_NE(slot.sprite.texture, nullptr);
    EXPECT_FALSE(editor.HasUnsavedChanges()) << "the pilot is what its folder holds";
    const std::string after = PilotAndViews();

    editor.NoticeDiskChanges();
    EXPECT_EQ(modal.messages.size(), 1u) << "one question per change";

    ChooseMenuItem(*dialog, ids::kMenuUndo);
    EXPECT_EQ(DifferingLines(PilotAndViews(), before), "");
    EXPECT_TRUE(editor.HasUnsavedChanges());
    ChooseMenuItem(*dialog, ids::kMenuRedo);
    EXPECT_EQ(DifferingLines(PilotAndViews(), after), "");
    modal.messages.clear();
  }
}

TEST_F(DiskChanges, NoKeepsThePilotAndTheNextChangeAsksAgain) {
  const std::string before = PilotAndViews();
  ExportAgain(0xFF00FF00, false);
  modal.messageAnswers.push_back(MbResult::No);
  editor.NoticeDiskChanges();
  EXPECT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(DifferingLines(PilotAndViews(), before), "");
  EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuUndo));
  editor.NoticeDiskChanges();
  EXPECT_EQ(modal.messages.size(), 1u) << "that change was asked about";
  ExportAgain(0xFF0000FF, false);
  modal.messageAnswers.push_back(MbResult::No);
  editor.NoticeDiskChanges();
  EXPECT_EQ(modal.messages.size(), 2u);
}

// The script gone or unreadable when the user says yes: nothing is read, so nothing of the
// pilot, its views, its saved mark, its history or its recovery copy changes, and the message
// says the pilot was not read.
TEST_F(DiskChanges, AReloadThatCannotReadThePilotChangesNothing) {
  const std::string script = saves / "Kai/pilot.spt";
  const std::string bytes = fixtures::ReadFile(script);
  const struct {
    const char* what;
    std::function<bool()> spoil;
  } cases[] = {
      {"removed", [&] { return std::filesystem::remove(fixtures::FromUtf8(script)); }},
      {"a folder in its place",
       [&] {
         return std::filesystem::remove(fixtures::FromUtf8(script)) &&
                std::filesystem::create_directory(fixtures::FromUtf8(script));
       }},
      {"a FIFO in its place",
       [&] {
         return std::filesystem::remove(fixtures::FromUtf8(script)) &&
                ::mkfifo(script.c_str(), 0600) == 0;
       }},
  };
  editor.StartRecovery();
  ASSERT_TRUE(editor.recovery);
  editor.recovery->SetDelay(std::chrono::milliseconds(0));
  SelectListLine(*dialog, ids::kAnimationList, 1);
  ReplaceTextByTyping(*dialog, ids::kMessage, "unsaved");
  editor.recovery->Flush();
  const std::string root = state / "pilot-editor/recovery";
  const std::string copy = root + "/" + fixtures::ListFolder(root).at(0);
  const auto copyBefore = fixtures::Tree(copy);
  ASSERT_TRUE(fixtures::Exists(copy + "/recovery.txt"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = PilotAndViews();
    const bool couldUndo = MenuItemEnabled(*dialog, ids::kMenuUndo);
    ASSERT_TRUE(c.spoil());
    modal.messages.clear();
    modal.messageAnswers.push_back(MbResult::Yes);
    editor.NoticeDiskChanges();
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_EQ(modal.messages[1].caption, texts::T().error);
    EXPECT_EQ(modal.messages[1].text.rfind(texts::T().notReadAgain + "\n", 0), 0u)
        << Utf8(modal.messages[1].text);
    EXPECT_NE(modal.messages[1].text.find("pilot.spt"), std::string::npos);
    EXPECT_EQ(DifferingLines(PilotAndViews(), before), "");
    EXPECT_TRUE(editor.HasUnsavedChanges());
    EXPECT_EQ(MenuItemEnabled(*dialog, ids::kMenuUndo), couldUndo);
    editor.recovery->Flush();
    EXPECT_EQ(fixtures::Tree(copy), copyBefore);
    // Back as it was, for the next case.
    std::filesystem::remove(fixtures::FromUtf8(script));
    ASSERT_TRUE(fixtures::WriteFile(script, bytes));
    modal.messageAnswers.push_back(MbResult::No);
    editor.NoticeDiskChanges();  // the script back is a change too
  }
}

// What a save that failed did to the watched files (a flush that failed after the renames) is
// the editor's own doing: the watch takes the stamps anew, as after a save that succeeded.
TEST_F(DiskChanges, AFailedSaveTakesTheStampsAnew) {
  ExportAgain(0xFF00FF00, false);  // stands for what the failed save changed
  const std::string notAFolder = saves / "file";
  fixtures::WriteFile(notAFolder, "x");
  modal.folderAnswers.push_back(notAFolder);
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text.rfind(texts::T().saveFailed, 0), 0u);
  editor.NoticeDiskChanges();
  EXPECT_EQ(modal.messages.size(), 1u) << "no question about the save's own changes";
  ExportAgain(0xFF0000FF, false);
  modal.messageAnswers.push_back(MbResult::No);
  editor.NoticeDiskChanges();
  EXPECT_EQ(modal.messages.size(), 2u) << "a later change is asked about";
}

TEST_F(DiskChanges, TheEditorsOwnSaveIsNoChange) {
  ReplaceTextByTyping(*dialog, ids::kMessage, "hello");  // no animation selected: no change
  SelectListLine(*dialog, ids::kAnimationList, 0);
  ReplaceTextByTyping(*dialog, ids::kMessage, "hello");
  modal.folderAnswers.push_back(saves.path());
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_TRUE(fixtures::Exists(saves / "Kai/0.txt"));
  editor.NoticeDiskChanges();
  EXPECT_TRUE(modal.messages.empty());
  // A message file made by another program is a change too.
  fixtures::WriteFile(saves / "Kai/1.txt", "bye");
  modal.messageAnswers.push_back(MbResult::Yes);
  editor.NoticeDiskChanges();
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(editor.pilot.messages[1], "bye");
}

}  // namespace
