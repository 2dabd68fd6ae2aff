// Opening and saving whole pilots from the menu, through answered dialogs and real folders.
#include <sys/stat.h>

#include "files/path.h"
#include "resources/texts.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

// Drives the menu's save and open commands for whole pilots against real temporary folders, then
// checks the files, the editor's data and the message boxes. The dialogs run inside the menu
// command, so a test queues its folder, file or button answers before choosing the item and reads
// what was shown from the same host afterwards. Shown messages pile up for the length of a test,
// so later counts include the earlier boxes. Paths and texts the editor holds are in code page
// 932, which is why expectations convert with Cp and Utf8.
class FileCommands : public EditorTest {};

TEST_F(FileCommands, SaveAndOpenRoundTrip) {
  MakePicture("base.png", 16, 16, 0xFFFF0000);
  // 0x5C is also the backslash, so code that looks for path separators byte by byte would cut this
  // name in two.
  MakePicture("表.png", 16, 16, 0xFF00FF00);  // a name whose trail byte is 0x5C
  MakeClip("hit.ogg");
  // Slots fill upward from the first one given, so base.png lands in 0 and 表.png in 1, the number
  // the picture combo picks below.
  AddPictures(0, {"base.png", "表.png"});
  AddSounds(20, {"hit.ogg"});
  ReplaceTextByTyping(*dialog, ids::kPilotName, Cp("ヒカリ"));
  // A message belongs to the selected animation, so the line has to be selected before the text is
  // typed; here it ends up in messages[0].
  SelectListLine(*dialog, ids::kAnimationList, 0);
  ReplaceTextByTyping(*dialog, ids::kMessage, Cp("出撃！"));
  SelectListLine(*dialog, ids::kStepList, 0);
  ReplaceTextByTyping(*dialog, ids::kDisplayTime, "30");
  SelectComboLine(*dialog, ids::kPictureCombo, 1);
  SelectComboLine(*dialog, ids::kSoundCombo, 20);

  modal.folderAnswers.push_back(folder / "out");
  // The save makes the pilot's own folder but not the parent the user picks, so the parent must
  // exist before the command runs.
  ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_EQ(modal.folderTitles.size(), 1u);
  EXPECT_EQ(Utf8(modal.folderTitles[0]),
            "保存フォルダ選択(ここにパイロット名のフォルダが作成されます)");
  EXPECT_TRUE(modal.messages.empty());
  const std::string saved = folder / "out/ヒカリ";
  EXPECT_TRUE(fixtures::Exists(saved + "/pic/表.png"));
  EXPECT_EQ(fixtures::ReadFile(saved + "/pilot.txt"), Cp("ヒカリ"));

  // Open it into an editor that holds something else (the changes are discarded on request).
  ReplaceTextByTyping(*dialog, ids::kPilotName, "other");
  // Written straight into the data, in an animation the saved pilot leaves alone: finding 0 here
  // after the open proves that the old pilot was replaced and not merged with the new one.
  editor.pilot.animations[5][0].wait = 99;
  modal.openAnswers.push_back(OpenFileChoice{Cp(saved), {"pilot.spt"}});
  modal.messageAnswers.push_back(MbResult::Yes);
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(Utf8(modal.messages[0].text), "変更が保存されていません。変更を破棄して開きますか？");
  EXPECT_EQ(Text(ids::kPilotName), "ヒカリ");
  EXPECT_EQ(editor.pilot.name, Cp("ヒカリ"));
  EXPECT_EQ(editor.pilot.messages[0], Cp("出撃！"));
  EXPECT_EQ(editor.pilot.animations[5][0].wait, 0);
  // The three values are the display time typed (30), the picture slot (1) and the sound slot
  // (20).
  EXPECT_EQ(editor.pilot.animations[0][0], (AnimationStep{30, 1, 20}));
  EXPECT_EQ(editor.pictures[1].fileName, Cp("表.png"));
  EXPECT_EQ(editor.pictures[1].directory, "");
  EXPECT_NE(editor.pictures[1].sprite.texture, nullptr);
  EXPECT_NE(editor.sounds[20].voice.cursor, nullptr);
  EXPECT_EQ(Line(ids::kSoundList, 20),
            "[20-ダメージ]hit.ogg - " + std::to_string(editor.sounds[20].fileSize) + " byte");
  EXPECT_EQ(dialog->ListGetCurSel(ids::kAnimationList), -1);  // the step side starts empty
  EXPECT_EQ(dialog->ListGetCount(ids::kStepList), 0);
  // The editor joins this path with a backslash, whatever the platform's own separator is.
  EXPECT_EQ(editor.pilotNameBuffer, Cp(saved) + "\\pilot.spt");
}

// Showing a message's animation (its box reads the text back) changes nothing a save writes:
// the open already held each message as its file can hold it.
TEST_F(FileCommands, AMessageSavesTheSameWhetherItsAnimationWasShownOrNot) {
  const std::string pilotFolder = folder / "in";
  ASSERT_EQ(mkdir(pilotFolder.c_str(), 0755), 0);
  fixtures::WriteFile(pilotFolder + "/pilot.spt", "Animation(3)#1;Animation(4)#1;");
  fixtures::WriteFile(pilotFolder + "/pilot.txt", "M");
  // 254 + 2 + 2 = 258 bytes against a limit of 255. Byte 255 would be the first half of the
  // two-byte character, so the whole character goes and 254 bytes remain.
  fixtures::WriteFile(pilotFolder + "/3.txt", std::string(254, 'a') + "\x82\xA0zz");
  // 100 + 1 + 154 = 255 bytes fit as they stand, but the line feed becomes CR LF and makes 256, so
  // the last c is dropped: 100 + 2 + 153 = 255.
  fixtures::WriteFile(pilotFolder + "/4.txt", std::string(100, 'b') + "\n" + std::string(154, 'c'));
  auto saveInto = [&](const std::string& parent) {
    ASSERT_EQ(mkdir((folder / parent).c_str(), 0755), 0);
    modal.folderAnswers.push_back(folder / parent);
    ChooseMenuItem(*dialog, ids::kMenuSave);
    // The streamed text is evaluated only when the expectation fails, so messages[0] exists
    // whenever it is read.
    EXPECT_TRUE(modal.messages.empty()) << Utf8(modal.messages[0].text);
  };
  modal.openAnswers.push_back(OpenFileChoice{Cp(pilotFolder), {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  // This save must come before any animation is selected; otherwise both saves would hold text
  // that had been through the message box and the comparison would prove nothing.
  saveInto("unshown");
  SelectListLine(*dialog, ids::kAnimationList, 3);
  SelectListLine(*dialog, ids::kAnimationList, 4);
  SelectListLine(*dialog, ids::kAnimationList, 0);
  saveInto("shown");
  for (const char* file : {"/M/3.txt", "/M/4.txt"}) {
    SCOPED_TRACE(file);
    const std::string unshown = fixtures::ReadFile(folder / "unshown" + file);
    EXPECT_EQ(fixtures::ReadFile(folder / "shown" + file), unshown);
    EXPECT_LE(unshown.size(), 255u);
  }
  EXPECT_EQ(fixtures::ReadFile(folder / "shown/M/3.txt"), std::string(254, 'a'));
  EXPECT_EQ(fixtures::ReadFile(folder / "shown/M/4.txt"),
            std::string(100, 'b') + "\r\n" + std::string(153, 'c'));
}

// The empty name is caught before the folder picker opens, so the user doesn't choose a folder for
// nothing.
TEST_F(FileCommands, SaveWithoutANameAsksForOneAndShowsNoPicker) {
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(Utf8(modal.messages[0].text), "パイロット名を入力してください");
  EXPECT_EQ(Utf8(modal.messages[0].caption), "エラー");
  EXPECT_TRUE(modal.folderTitles.empty());
}

TEST_F(FileCommands, SaveFailuresAndRefusalsAreShown) {
  ReplaceTextByTyping(*dialog, ids::kPilotName, "a/b");
  modal.folderAnswers.push_back(folder.path());
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(Utf8(modal.messages[0].text), "パイロット名に使えない文字が含まれています");
  // Had the slash been taken as a separator, the save would have made a folder "a" with "b" inside
  // it.
  EXPECT_FALSE(fixtures::Exists(folder / "a"));

  ReplaceTextByTyping(*dialog, ids::kPilotName, "P");
  modal.folderAnswers.push_back(folder / "not-there");
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_EQ(modal.messages.size(), 2u);
  // rfind with position 0 matches only at the start, so the check covers the fixed first words and
  // leaves the details after them open.
  EXPECT_EQ(Utf8(modal.messages[1].text).rfind("保存できなかったファイルがあります", 0), 0u);
}

// A picture whose file could not be read holds its name without bytes: the save says so,
// naming the slot, writes nothing and leaves the changes unsaved; emptied, the slot saves.
TEST_F(FileCommands, ASlotWithoutItsFilesBytesIsNamedAndNotSaved) {
  MakePicture("ok.png", 8, 8, 0xFFFF0000);
  // No missing.png is ever made. It takes slot 3, hence the [03] in the message, and the count of
  // one below shows that adding it raised no box of its own.
  AddPictures(2, {"ok.png", "missing.png"});
  ReplaceTextByTyping(*dialog, ids::kPilotName, "P");
  modal.folderAnswers.push_back(folder / "out");
  ASSERT_EQ(mkdir((folder / "out").c_str(), 0755), 0);
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(
      Utf8(modal.messages[0].text),
      "読み込めなかったファイルは保存できません。ファイルを選び直すか、スロットを空にしてください"
      "\n画像データ [03] missing.png");
  EXPECT_EQ(Utf8(modal.messages[0].caption), "エラー");
  // Even ok.png, which could be saved, is not written, and no folder P is left behind: the slots
  // are checked before the disk is touched.
  EXPECT_TRUE(fixtures::ListFolder(folder / "out").empty());
  EXPECT_TRUE(editor.HasUnsavedChanges());

  SelectListLine(*dialog, ids::kPictureList, 3);
  PressKey(*dialog, ids::kPictureList, Qt::Key_Delete);
  modal.folderAnswers.push_back(folder / "out");
  ChooseMenuItem(*dialog, ids::kMenuSave);
  // Still the one message from the first attempt, so the second save raised none.
  EXPECT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(fixtures::ListFolder(folder / "out/P/pic"), std::vector<std::string>{"ok.png"});
  EXPECT_FALSE(editor.HasUnsavedChanges());
}

TEST_F(FileCommands, OpeningAFolderWithoutANameEmptiesTheNameBox) {
  ASSERT_EQ(mkdir((folder / "p").c_str(), 0755), 0);
  // There is no pilot.txt beside the script. The name comes from that file, so it must become
  // empty and not stay "old".
  fixtures::WriteFile(folder / "p/pilot.spt", "Animation(0)\r\n#5;\r\n");
  ReplaceTextByTyping(*dialog, ids::kPilotName, "old");
  modal.openAnswers.push_back(OpenFileChoice{folder / "p", {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  EXPECT_EQ(Text(ids::kPilotName), "");
  EXPECT_EQ(editor.pilot.name, "");
  EXPECT_EQ(editor.pilot.animations[0][0].wait, 5);
}

TEST_F(FileCommands, ScriptErrorsAreShownAndTheOpenGoesOn) {
  ASSERT_EQ(mkdir((folder / "q").c_str(), 0755), 0);
  // The unknown word ends the reading, but the step before it is kept (wait 7) and the name is
  // still taken from pilot.txt.
  fixtures::WriteFile(folder / "q/pilot.spt", "Animation(0)\r\n#7;\r\nBogus\r\n");
  fixtures::WriteFile(folder / "q/pilot.txt", "Q");
  modal.openAnswers.push_back(OpenFileChoice{folder / "q", {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(Utf8(modal.messages[0].text), "不明なスクリプト。読み込み中断");
  EXPECT_EQ(modal.messages[0].caption, "");
  EXPECT_EQ(Text(ids::kPilotName), "Q");
  EXPECT_EQ(editor.pilot.animations[0][0].wait, 7);
}

// A pilot unpacked from an archive with a save journal in it: the open reads the folder as it
// is, never carries the journal out, and says where it is and that it can be deleted.
TEST_F(FileCommands, AJournalFromAnArchiveIsShownWithItsWayOutAndNotCarriedOut) {
  ASSERT_EQ(mkdir((folder / "a").c_str(), 0755), 0);
  fixtures::WriteFile(folder / "a/pilot.spt", "Animation(0)\r\n#5;\r\n");
  fixtures::WriteFile(folder / "a/pilot.txt", "A");
  // If carried out, this journal would remove pilot.txt, so that file still holding "A" afterwards
  // is the proof that it was not.
  fixtures::WriteFile(folder / "a/.pilot-save.journal",
                      "pilot-save journal 1\nremove\t\tpilot.txt\t\nend\n");
  modal.openAnswers.push_back(OpenFileChoice{folder / "a", {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text,
            texts::T().journalForeign + "\n" + JoinPath(folder / "a", ".pilot-save.journal"));
  EXPECT_EQ(modal.messages[0].caption, texts::T().error);
  EXPECT_EQ(Text(ids::kPilotName), "A");
  EXPECT_EQ(fixtures::ReadFile(folder / "a/pilot.txt"), "A");
  EXPECT_TRUE(fixtures::Exists(folder / "a/.pilot-save.journal"));
}

// The journal a save of this very folder left (killed among its renames) is finished by the
// editor's open before it reads: the pilot is the new save, and nothing is said.
TEST_F(FileCommands, TheFoldersOwnJournalIsFinishedByTheOpen) {
  ASSERT_EQ(mkdir((folder / "k").c_str(), 0755), 0);
  fixtures::WriteFile(folder / "k/pilot.spt", "Animation(0)\r\n#5;\r\n");
  // The temporary file holds the new script (#8) and pilot.spt the old one (#5), so the wait read
  // below tells which of them the open saw.
  fixtures::WriteFile(folder / "k/.pilot-save-9-0.tmp", "Animation(0)\r\n#8;\r\n");
  struct stat st;
  // The journal names its folder by device and inode number, which exist only once the folder is
  // made; with these numbers the editor takes the journal as this folder's own.
  ASSERT_EQ(::stat((folder / "k").c_str(), &st), 0);
  fixtures::WriteFile(folder / "k/.pilot-save.journal",
                      "pilot-save journal 2\nfolder\t" + std::to_string(st.st_dev) + ":" +
                          std::to_string(st.st_ino) +
                          "\nsave\t9\nforward\nrename\t\t.pilot-save-9-0.tmp\tpilot.spt\t"
                          ".pilot-save-9-1.tmp\nend\n");
  modal.openAnswers.push_back(OpenFileChoice{folder / "k", {"pilot.spt"}});
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(editor.pilot.animations[0][0].wait, 8);
  // Finishing the save also clears up: the temporary file has become pilot.spt and the journal is
  // gone.
  EXPECT_EQ(fixtures::ListFolder(folder / "k"), std::vector<std::string>{"pilot.spt"});
}

// A script repeating a fault must not bury the editor under boxes: each distinct message of
// one open is shown once, and the next open shows them again.
TEST_F(FileCommands, RepeatedScriptMessagesAreShownOncePerOpen) {
  ASSERT_EQ(mkdir((folder / "r").c_str(), 0755), 0);
  std::string script;
  for (int i = 0; i < 2000; ++i) script += "Animation(10)\r\n#1;\r\n";
  // Bogus has to come last because it ends the reading; the faults before it let the reading go
  // on.
  script += "Animation(@int[250])\r\nAnimation(@int[300])\r\n#4;\r\nBogus\r\n";
  fixtures::WriteFile(folder / "r/pilot.spt", script);
  // Text and caption of each distinct message, in the order in which the script first causes them.
  const std::vector<std::pair<std::string, std::string>> once = {
      {"不正なAnimeNo", ""}, {"変数番号が不正", "GetInt"}, {"不明なスクリプト。読み込み中断", ""}};
  for (int open = 1; open <= 2; ++open) {
    modal.openAnswers.push_back(OpenFileChoice{folder / "r", {"pilot.spt"}});
    ChooseMenuItem(*dialog, ids::kMenuOpen);
    ASSERT_EQ(modal.messages.size(), once.size() * open);
    for (size_t i = 0; i < once.size(); ++i) {
      // The list is not cleared between opens: the first open's boxes are at 0 to 2, the second's
      // at 3 * (2 - 1) + i, which is 3 to 5.
      const auto& shown = modal.messages[once.size() * (open - 1) + i];
      EXPECT_EQ(Utf8(shown.text), once[i].first);
      EXPECT_EQ(Utf8(shown.caption), once[i].second);
    }
    EXPECT_EQ(editor.pilot.animations[0].size(), 1u);  // reading went on after each message
    EXPECT_EQ(editor.pilot.animations[0][0].wait, 4);
  }
}

TEST_F(FileCommands, CancelledOpenChangesNothing) {
  editor.pilot.animations[0][0].wait = 42;
  // No file answer is queued, which the host treats as the user cancelling the picker.
  ChooseMenuItem(*dialog, ids::kMenuOpen);
  // One request shows that the picker was reached, so the untouched 42 below comes from the cancel
  // and not from a command that did nothing.
  ASSERT_EQ(modal.openRequests.size(), 1u);
  EXPECT_EQ(Utf8(modal.openRequests[0].title), "Pilotファイル開く");
  EXPECT_FALSE(modal.openRequests[0].multiSelect);
  EXPECT_EQ(editor.pilot.animations[0][0].wait, 42);
}

}  // namespace
