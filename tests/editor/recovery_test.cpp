// Recovery copies through the real window: written after a change as a save writes the pilot,
// removed when nothing is left unsaved, brought back (or removed) at the next start after the
// editor was killed, written by SIGTERM; and the open pilot's files changed on disk.
#include <signal.h>
#include <stdlib.h>

#include <QImage>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "editor/disk_watch.h"
#include "editor/recovery_writer.h"
#include "files/path.h"
#include "pilot/pilot_folder.h"
#include "pilot/pilot_snapshot.h"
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
  const std::string note = fixtures::ReadFile(Copies().front() + "/recovery.txt");
  const int64_t written = std::atoll(note.substr(note.find('\n') + 1).c_str());
  EXPECT_EQ(note.substr(0, note.find('\n')), "") << "a pilot never saved has no folder";
  EXPECT_LE(std::abs(written - static_cast<int64_t>(std::time(nullptr))), 60);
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
  const std::string note = fixtures::ReadFile(Copies().at(0) + "/recovery.txt");
  EXPECT_EQ(note.substr(0, note.find('\n')), saves / "Kai");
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
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_EQ(fixtures::ReadFile(Copies().front() + "/pilot.txt"), "Kai");
    EXPECT_EQ(fixtures::ReadFile(Copies().front() + "/pic/red.png"),
              fixtures::ReadFile(folder / "red.png"));
    // Taken (and so removed) by a start that says yes, for the next round.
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
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    const std::string place = saves / "Kai/pic/red.png";
    const std::string written = byRename ? saves / "Kai/pic/new.png" : place;
    ASSERT_TRUE(image.save(QString::fromStdString(written), "PNG"));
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
