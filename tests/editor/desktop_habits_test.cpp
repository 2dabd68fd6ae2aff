// What people expect of a desktop editor: drops, shortcuts, opening from the command line,
// remembered folders and the question before unsaved changes are lost; all through the real
// window on the offscreen platform.
#include <sys/stat.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/application.h"
#include "app/frame/system_manager.h"
#include "graphics/direct_graphics.h"
#include "platform/end_request.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_drop.h"
#include "platform/qt/qt_settings.h"
#include "platform/settings.h"
#include "sound/sound_manager.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

class DesktopHabits : public EditorTest {
 protected:
  void Drop(int id, int line, const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(name[0] == '/' ? name : folder / name);
    DropFiles(*dialog, id, line, paths);
    windows.ProcessPendingEvents();
  }
  // A pilot folder "name" in the test folder with the given name file and one step.
  std::string MakePilotFolder(const std::string& name, const std::string& pilotName) {
    std::string path = folder / name;
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
    fixtures::WriteFile(path + "/pilot.spt", "Animation(0)\r\n#9;\r\n");
    fixtures::WriteFile(path + "/pilot.txt", pilotName);
    return path;
  }
  std::string MessageText(size_t i) {
    return i < modal.messages.size() ? Utf8(modal.messages[i].text) : "<none>";
  }
  void RunPending() {
    for (int i = 0; i < 5; ++i) windows.ProcessPendingEvents();
  }
};

// The drop and the fill leave the same lists, selection, picture box and step combos.
TEST_F(DesktopHabits, ADropOnASlotShowsWhatTheFillShows) {
  MakePicture("red.png", 8, 8, 0xFFFF0000);
  MakePicture("blue.png", 8, 8, 0xFF0000FF);
  MakeClip("a.ogg");
  AddPictures(0, {"red.png"});
  editor.pilot.animations[1].Clear();
  editor.pilot.animations[1].Append(AnimationStep{5, 2, 3});
  SelectListLine(*dialog, ids::kAnimationList, 1);
  SelectListLine(*dialog, ids::kStepList, 0);
  struct Case {
    int list;
    std::function<void()> fill;
    std::string file;
  };
  const std::vector<Case> cases = {
      {ids::kPictureList, [&] { AddPictures(2, {"blue.png"}); }, "blue.png"},
      {ids::kSoundList, [&] { AddSounds(3, {"a.ogg"}); }, "a.ogg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SelectListLine(*dialog, c.list, 0);
    c.fill();
    const std::string filled = PilotAndViews(false);
    ChooseMenuItem(*dialog, ids::kMenuUndo);
    SelectListLine(*dialog, c.list, 0);
    Drop(c.list, c.list == ids::kPictureList ? 2 : 3, {c.file});
    EXPECT_EQ(DifferingLines(PilotAndViews(false), filled), "");
  }
  EXPECT_EQ(Pixel(ids::kPictureBox, 2, 2), 0xFF0000FFu);
}

TEST_F(DesktopHabits, PicturesDroppedOnSlot48FillItAndTheNextAsTheAddCommandDoes) {
  MakePicture("a.png", 8, 8, 0xFFFF0000);
  MakePicture("b.png", 8, 8, 0xFF00FF00);
  MakePicture("c.png", 8, 8, 0xFF0000FF);
  Drop(ids::kPictureList, 48, {"a.png", "b.png", "c.png"});
  EXPECT_TRUE(modal.messages.empty()) << MessageText(0);
  EXPECT_TRUE(modal.openRequests.empty());
  EXPECT_EQ(editor.pictures[48].fileName, "a.png");
  EXPECT_EQ(editor.pictures[49].fileName, "b.png");
  EXPECT_EQ(editor.pictures[48].directory, folder.path());
  EXPECT_NE(editor.pictures[49].sprite.texture, nullptr);
  EXPECT_EQ(Line(ids::kPictureList, 48),
            "[48]a.png - " + std::to_string(editor.pictures[48].fileSize) + " byte");
  for (int slot = 0; slot < 48; ++slot) EXPECT_EQ(editor.pictures[slot].fileName, "") << slot;
}

TEST_F(DesktopHabits, AClipDroppedOnTheSoundListFillsTheLineUnderIt) {
  MakeClip("hit.ogg");
  Drop(ids::kSoundList, 20, {"hit.ogg"});
  EXPECT_TRUE(modal.messages.empty()) << MessageText(0);
  EXPECT_EQ(editor.sounds[20].fileName, "hit.ogg");
  EXPECT_NE(editor.sounds[20].voice.cursor, nullptr);
  EXPECT_EQ(Line(ids::kSoundList, 20),
            "[20-ダメージ]hit.ogg - " + std::to_string(editor.sounds[20].fileSize) + " byte");
}

TEST_F(DesktopHabits, FilesOfTheWrongKindAreRefusedWithAMessage) {
  MakePicture("ok.png", 8, 8, 0xFFFF0000);
  MakeClip("voice.ogg");
  fixtures::WriteFile(folder / "notes.txt", "x");
  // Only the pictures fill, from the line under the drop; the rest is named in one message.
  Drop(ids::kPictureList, 3, {"notes.txt", "ok.png", "voice.ogg"});
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(MessageText(0),
            "画像ファイル(JPEG・PNG)ではないため追加できません\nnotes.txt\nvoice.ogg");
  EXPECT_EQ(Utf8(modal.messages[0].caption), "エラー");
  EXPECT_EQ(editor.pictures[3].fileName, "ok.png");
  EXPECT_EQ(editor.pictures[4].fileName, "");

  Drop(ids::kSoundList, 0, {"ok.png"});
  ASSERT_EQ(modal.messages.size(), 2u);
  EXPECT_EQ(MessageText(1), "音声ファイル(Ogg Vorbis)ではないため追加できません\nok.png");
  EXPECT_EQ(editor.sounds[0].fileName, "");

  // Away from the lists only a pilot is taken.
  Drop(0, -1, {"ok.png"});
  ASSERT_EQ(modal.messages.size(), 3u);
  EXPECT_EQ(MessageText(2),
            "パイロットファイル(pilot.spt)でもそれを含むフォルダでもないため開けません\n" +
                folder / "ok.png");
  EXPECT_EQ(editor.pictures[3].fileName, "ok.png");  // nothing was opened
  // Refusals show no icon, as the other messages of the window.
  for (const auto& message : modal.messages) EXPECT_EQ(message.icon, MbIcon::None);
}

// As in the add dialog, a name without a code page 932 form is refused by that reason and named
// as the system shows it (its folder, when the folder is what has no such form), before any
// kind is read from it; it uses up no slot: the next file takes its place.
TEST_F(DesktopHabits, ADroppedNameWithoutACodePage932FormIsRefusedAloneAsTheAddDialogDoes) {
  ASSERT_EQ(mkdir((folder / "한").c_str(), 0755), 0);
  MakePicture("a.png", 8, 8, 0xFF00FF00);
  MakeClip("a.ogg");
  struct Case {
    int list;
    std::string dropped;  // in the test folder
    std::string named;
    std::string fills;
  };
  const Case cases[] = {
      {ids::kPictureList, "café.png", "café.png", "a.png"},
      {ids::kPictureList, "\U0001F600.png", "\U0001F600.png",
       "a.png"},  // was ".png", "not a picture"
      {ids::kPictureList, "emoji_\U0001F600.png", "emoji_\U0001F600.png", "a.png"},
      {ids::kSoundList, "\U0001F600.ogg", "\U0001F600.ogg", "a.ogg"},
      {ids::kSoundList, "한.txt", "한.txt", "a.ogg"},  // no kind is read from it
      {ids::kPictureList, "한/b.png", folder / "한", "a.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    fixtures::WriteFile(folder / c.dropped, "x");
    modal.messages.clear();
    Drop(c.list, 10, {c.dropped, c.fills});
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(MessageText(0), "ファイル名に使えない文字が含まれています");
    EXPECT_EQ(Utf8(modal.messages[0].caption), "エラー");
    EXPECT_EQ(modal.messages[0].named, c.named);
    auto nameAt = [&](int slot) {
      return c.list == ids::kPictureList ? editor.pictures[slot].fileName
                                         : editor.sounds[slot].fileName;
    };
    EXPECT_EQ(nameAt(10), c.fills);
    EXPECT_EQ(nameAt(11), "");
  }
  // Away from the lists too: the name is what is wrong, not the kind of file.
  modal.messages.clear();
  Drop(0, -1, {"한"});
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(MessageText(0), "ファイル名に使えない文字が含まれています");
  EXPECT_EQ(modal.messages[0].named, "한");
  modal.messages.clear();
  Drop(0, -1, {"한", "a.png"});
  ASSERT_EQ(modal.messages.size(), 2u);
  EXPECT_EQ(modal.messages[0].named, "한");
  EXPECT_EQ(MessageText(1),
            "パイロットファイル(pilot.spt)でもそれを含むフォルダでもないため開けません\n" +
                folder / "a.png");
}

TEST_F(DesktopHabits, APilotFolderDroppedOnTheWindowOpensAsTheOpenCommandDoes) {
  std::string pilotFolder = MakePilotFolder("p", "Drop");
  Drop(0, -1, {"p"});
  EXPECT_TRUE(modal.messages.empty()) << MessageText(0);
  EXPECT_TRUE(modal.openRequests.empty());
  EXPECT_EQ(Text(ids::kPilotName), "Drop");
  EXPECT_EQ(editor.pilot.animations[0][0].wait, 9);
  EXPECT_EQ(editor.pilotNameBuffer, pilotFolder + "\\pilot.spt");

  // Its pilot.spt dropped does the same.
  std::string other = MakePilotFolder("q", "Other");
  Drop(0, -1, {other + "/pilot.spt"});
  EXPECT_EQ(Text(ids::kPilotName), "Other");

  // A folder made on Windows may spell its script in capitals.
  std::string windowsMade = MakePilotFolder("w", "Windows");
  std::filesystem::rename(windowsMade + "/pilot.spt", windowsMade + "/PILOT.SPT");
  Drop(0, -1, {"w"});
  EXPECT_EQ(Text(ids::kPilotName), "Windows");
}

TEST_F(DesktopHabits, ShortcutsRunTheMenuCommandsAndPlay) {
  EXPECT_EQ(MenuShortcut(*dialog, ids::kMenuOpen), "Ctrl+O");
  EXPECT_EQ(MenuShortcut(*dialog, ids::kMenuSave), "Ctrl+S");
  EXPECT_EQ(MenuShortcut(*dialog, ids::kMenuExit), "Ctrl+Q");

  PressShortcut(*dialog, "Ctrl+O");
  ASSERT_EQ(modal.openRequests.size(), 1u);
  EXPECT_EQ(Utf8(modal.openRequests[0].title), "Pilotファイル開く");

  PressShortcut(*dialog, "Ctrl+S");
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(MessageText(0), "パイロット名を入力してください");

  modal.messageAnswers.push_back(MbResult::No);
  PressShortcut(*dialog, "Ctrl+Q");
  RunPending();
  ASSERT_EQ(modal.messages.size(), 2u);
  EXPECT_EQ(MessageText(1), "終了しますか？");
  EXPECT_FALSE(dialog->IsDestroyed());

  PressShortcut(*dialog, "F5");  // no animation selected: nothing to play
  EXPECT_EQ(Text(ids::kPlay), "再生");
  SelectListLine(*dialog, ids::kAnimationList, 2);
  PressShortcut(*dialog, "F5");
  EXPECT_TRUE(editor.previewPlaying);
  EXPECT_EQ(editor.previewAnimation, 2);
  EXPECT_EQ(Text(ids::kPlay), "停止");
  PressShortcut(*dialog, "F5");
  EXPECT_FALSE(editor.previewPlaying);
  EXPECT_EQ(Text(ids::kPlay), "再生");
}

TEST_F(DesktopHabits, OpenAsksFirstOnlyWhenChangesWouldBeLost) {
  std::string pilotFolder = MakePilotFolder("p", "P");
  // Nothing changed since the start: no question.
  modal.openAnswers.push_back(OpenFileChoice{pilotFolder, {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  EXPECT_TRUE(modal.messages.empty()) << MessageText(0);
  EXPECT_EQ(Text(ids::kPilotName), "P");

  // A change: the question comes before the file dialog; "no" keeps everything.
  ReplaceTextByTyping(*dialog, ids::kPilotName, "Changed");
  modal.messageAnswers.push_back(MbResult::No);
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(MessageText(0), "変更が保存されていません。変更を破棄して開きますか？");
  EXPECT_EQ(Utf8(modal.messages[0].caption), "確認");
  EXPECT_EQ(modal.messages[0].buttons, MbButtons::YesNo);
  EXPECT_EQ(modal.messages[0].icon, MbIcon::Question);
  EXPECT_EQ(modal.openRequests.size(), 1u);
  EXPECT_EQ(editor.pilot.name, "Changed");

  // The same for a drop; "yes" opens.
  modal.messageAnswers.push_back(MbResult::Yes);
  Drop(0, -1, {"p"});
  ASSERT_EQ(modal.messages.size(), 2u);
  EXPECT_EQ(MessageText(1), "変更が保存されていません。変更を破棄して開きますか？");
  EXPECT_EQ(editor.pilot.name, "P");

  // Typing the name back as it was is no change.
  ReplaceTextByTyping(*dialog, ids::kPilotName, "X");
  ReplaceTextByTyping(*dialog, ids::kPilotName, "P");
  EXPECT_FALSE(editor.HasUnsavedChanges());
}

TEST_F(DesktopHabits, EndingAsksToDiscardChangesAndAsBeforeWithoutThem) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* question;
  };
  MakePicture("a.png", 8, 8, 0xFFFF0000);
  std::vector<Case> cases = {
      {"nothing", [] {}, "終了しますか？"},
      {"a step's time",
       [&] {
         SelectListLine(*dialog, ids::kAnimationList, 1);
         SelectListLine(*dialog, ids::kStepList, 0);
         ReplaceTextByTyping(*dialog, ids::kDisplayTime, "12");
       },
       "変更が保存されていません。変更を破棄して終了しますか？"},
      {"a picture", [&] { Drop(ids::kPictureList, 5, {"a.png"}); },
       "変更が保存されていません。変更を破棄して終了しますか？"},
  };
  for (const Case& c : cases) {
    editor.ClearPilot();
    editor.MarkUnchanged();
    modal.messages.clear();
    c.change();
    modal.messageAnswers.push_back(MbResult::No);
    ClickCloseBox(*dialog);
    RunPending();
    ASSERT_EQ(modal.messages.size(), 1u) << c.what;
    EXPECT_EQ(MessageText(0), c.question) << c.what;
    EXPECT_EQ(modal.messages[0].buttons, MbButtons::YesNo);
    EXPECT_FALSE(dialog->IsDestroyed()) << c.what;
  }

  // A complete save makes the changes safe; ending then asks as before, and yes ends.
  ReplaceTextByTyping(*dialog, ids::kPilotName, "Saved");
  ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
  modal.folderAnswers.push_back(folder / "out");
  ChooseMenuItem(*dialog, ids::kMenuSave);
  EXPECT_FALSE(editor.HasUnsavedChanges());
  modal.messages.clear();
  modal.messageAnswers.push_back(MbResult::Yes);
  PressShortcut(*dialog, "Ctrl+Q");
  RunPending();
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(MessageText(0), "終了しますか？");
  EXPECT_TRUE(dialog->IsDestroyed());
}

TEST_F(DesktopHabits, AFailedSaveLeavesTheChangesUnsaved) {
  ReplaceTextByTyping(*dialog, ids::kPilotName, "P");
  modal.folderAnswers.push_back(folder / "not-there");
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_TRUE(editor.HasUnsavedChanges());
}

class CommandLine : public DesktopHabits {
 protected:
  CommandLine() { createDialog = false; }
  // Runs the editor as main does with a native path, ending it as soon as its loop runs.
  int RunWith(const std::string& path) {
    SoundManager::Instance().Shutdown();
    QTimer::singleShot(0, [] {
      if (Dialog* window = PilotEditor::Instance().dialog) window->PostClose();
    });
    return RunEditor(windows, qt_drop::FileOf(QString::fromStdString(path)));
  }
};

TEST_F(CommandLine, APilotNamedAtStartIsOpenedBeforeTheLoopRuns) {
  MakePilotFolder("p", "Start");
  EXPECT_EQ(RunWith(folder / "p"), 0);
  EXPECT_TRUE(modal.openRequests.empty());
  ASSERT_EQ(modal.messages.size(), 1u);  // only the end's question
  EXPECT_EQ(MessageText(0), "終了しますか？");
  EXPECT_EQ(editor.pilot.name, "Start");
  EXPECT_EQ(editor.pilot.animations[0][0].wait, 9);
}

// A logout or shutdown (SIGTERM, SIGHUP) and a window gone from outside end the editor through
// its loop and shutdown order with exit code 0, without the question: nobody could answer it,
// not even with changes unsaved.
TEST_F(CommandLine, AnEndRequestOrAWindowGoneEndsTheEditorWithoutAsking) {
  const struct {
    const char* what;
    std::function<void(QWidget* window)> end;
  } cases[] = {
      {"SIGTERM", [](QWidget*) { ::raise(SIGTERM); }},
      {"SIGHUP", [](QWidget*) { ::raise(SIGHUP); }},
      {"window deleted", [](QWidget* window) { delete window; }},
      {"native window destroyed", [](QWidget* window) { window->windowHandle()->destroy(); }},
  };
  for (const auto& c : cases) {
    // Each run leaves its changes as a recovery copy, which the next start would offer.
    fixtures::TempDir runState;
    ASSERT_EQ(::setenv("XDG_STATE_HOME", runState.path().c_str(), 1), 0);
    ASSERT_TRUE(end_request::Catch());
    QtWindowSystem run;  // a loop of its own: the fixture's has its quit posted already
    SetCurrentWindowSystem(&run);
    SoundManager::Instance().Shutdown();
    editor.ClearPilot();
    modal.messages.clear();
    std::optional<bool> windowBeforeDevices;
    QTimer::singleShot(0, [&] {
      editor.pilot.name = "Changed";
      ASSERT_TRUE(editor.HasUnsavedChanges());
      QWidget* window = Of(*editor.dialog).TopWidget();
      // The end command's order: the window goes, the loop ends, then the devices.
      QObject::connect(window, &QObject::destroyed,
                       [&] { windowBeforeDevices = DirectGraphics::Instance().device != nullptr; });
      c.end(window);
    });
    QTimer stuck;  // a loop that does not end fails the case instead of hanging the test
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [&] { run.PostQuitMessage(-1); });
    stuck.start(5000);
    EXPECT_EQ(RunEditor(run), 0) << c.what;
    EXPECT_TRUE(modal.messages.empty()) << c.what << ": " << MessageText(0);
    EXPECT_EQ(windowBeforeDevices, true) << c.what;
    SetCurrentWindowSystem(&windows);
    end_request::Release();
  }
}

TEST_F(CommandLine, APathThatNamesNoPilotIsReported) {
  fixtures::WriteFile(folder / "notes.txt", "x");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {folder / "missing", "ファイルが見つかりません"},
      {folder / "notes.txt",
       "パイロットファイル(pilot.spt)でもそれを含むフォルダでもないため開けません"},
      {folder.path(), "パイロットファイル(pilot.spt)でもそれを含むフォルダでもないため開けません"},
  };
  for (const auto& c : cases) {
    modal.messages.clear();
    EXPECT_EQ(RunWith(c.path), 0);
    ASSERT_EQ(modal.messages.size(), 2u) << c.path;
    EXPECT_EQ(MessageText(0), c.message + "\n" + c.path);
    EXPECT_EQ(modal.messages[0].icon, MbIcon::None) << c.path;
  }
}

// A folder "x\y" (unpacked from a Windows archive) beside a folder "x" holding "y": no code
// page 932 path names the first, whose backslash would separate folders; naming it at start
// is refused as the open dialog refuses it, by the name that cannot be held, never opening the
// second.
TEST_F(CommandLine, APathWithABackslashInANameIsRefusedNotReadAsAnother) {
  ASSERT_EQ(mkdir((folder / "x").c_str(), 0755), 0);
  MakePilotFolder("x/y", "Other");
  MakePilotFolder("x\\y", "Meant");
  for (const std::string& path : {folder / "x\\y", folder / "x\\y/pilot.spt"}) {
    modal.messages.clear();
    EXPECT_EQ(RunWith(path), 0);
    ASSERT_EQ(modal.messages.size(), 2u) << path;
    EXPECT_EQ(MessageText(0), "ファイル名に使えない文字が含まれています");
    EXPECT_EQ(modal.messages[0].named, path == folder / "x\\y" ? "x\\y" : folder / "x\\y");
    EXPECT_EQ(editor.pilot.name, "") << path;
  }
}

TEST_F(DesktopHabits, ADroppedPilotWithABackslashInANameIsRefusedNotReadAsAnother) {
  ASSERT_EQ(mkdir((folder / "x").c_str(), 0755), 0);
  MakePilotFolder("x/y", "Other");
  MakePilotFolder("x\\y", "Meant");
  for (const char* name : {"x\\y", "x\\y/pilot.spt"}) {
    modal.messages.clear();
    Drop(0, -1, {name});
    ASSERT_EQ(modal.messages.size(), 1u) << name;
    EXPECT_EQ(MessageText(0), "ファイル名に使えない文字が含まれています");
    // The name that cannot be held, as the system shows it; its folder when that is the one.
    EXPECT_EQ(modal.messages[0].named, std::string(name) == "x\\y" ? "x\\y" : folder / "x\\y");
    EXPECT_EQ(editor.pilot.name, "") << name;
  }
}

TEST_F(DesktopHabits, FoldersAreRememberedAcrossRuns) {
  fixtures::TempDir settingsFolder;
  const QString iniPath = QString::fromStdString(settingsFolder / "pilot-editor.ini");
  auto settings = std::make_unique<QtSettingsStore>(iniPath);
  SetCurrentSettings(settings.get());
  auto restart = [&] {
    dialog.reset();
    PreviewWindowHandle = nullptr;
    DirectGraphics::Instance().Shutdown();
    settings = std::make_unique<QtSettingsStore>(iniPath);
    SetCurrentSettings(settings.get());
    dialog = windows.CreateDialogFromTemplate("MAINDLG", MainDlgProc);
  };
  restart();  // the first run with an empty store starts in the start folder
  EXPECT_EQ(editor.pictureNameBuffer, SystemManager::Instance().startDirectory + "\\*.*");

  for (const char* sub : {"pics", "voices", "pilots", "saves"})
    ASSERT_EQ(mkdir((folder / sub).c_str(), 0755), 0);
  MakePicture("pics/a.png", 8, 8, 0xFFFF0000);
  MakeClip("voices/v.ogg");
  qt_test_driver::SelectListLine(*dialog, ids::kPictureList, 0);
  modal.openAnswers.push_back(OpenFileChoice{folder / "pics", {"a.png"}});
  DoubleClickListLine(*dialog, ids::kPictureList, 0);
  SelectListLine(*dialog, ids::kSoundList, 0);
  modal.openAnswers.push_back(OpenFileChoice{folder / "voices", {"v.ogg"}});
  DoubleClickListLine(*dialog, ids::kSoundList, 0);
  ReplaceTextByTyping(*dialog, ids::kPilotName, "R");
  modal.folderAnswers.push_back(folder / "saves");
  ChooseMenuItem(*dialog, ids::kMenuSave);
  MakePilotFolder("pilots/p", "P");
  modal.openAnswers.push_back(OpenFileChoice{folder / "pilots/p", {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  ASSERT_EQ(modal.openRequests.size(), 3u);

  restart();  // a second editor reading the same store
  SelectListLine(*dialog, ids::kPictureList, 1);
  DoubleClickListLine(*dialog, ids::kPictureList, 1);
  SelectListLine(*dialog, ids::kSoundList, 1);
  DoubleClickListLine(*dialog, ids::kSoundList, 1);
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  ReplaceTextByTyping(*dialog, ids::kPilotName, "R2");
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_EQ(modal.openRequests.size(), 6u);
  EXPECT_EQ(modal.openRequests[3].initialName, folder / "pics" + "\\*.*");
  EXPECT_EQ(modal.openRequests[4].initialName, folder / "voices" + "\\*.ogg");
  EXPECT_EQ(modal.openRequests[5].initialName, folder / "pilots/p" + "\\pilot.spt");
  ASSERT_EQ(modal.folderStarts.size(), 2u);
  EXPECT_EQ(modal.folderStarts[0], "");  // the first run: the desktop
  EXPECT_EQ(modal.folderStarts[1], folder / "saves");
  SetCurrentSettings(nullptr);
}

}  // namespace
