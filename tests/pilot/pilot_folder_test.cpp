// The pilot folder: the layout a save writes, the faults it must not have, and opening a
// folder back.
#include "pilot/pilot_folder.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "pilot/script_writer.h"
#include "resources/texts.h"
#include "tests/pilot/pilot_test.h"

namespace {

using Names = std::vector<std::string>;

class PilotFolderTest : public PilotTest {
 protected:
  std::string Folder(const std::string& name) const { return dir / name; }
  std::string Cwd() const { return std::filesystem::current_path().string(); }
  void ExpectNothingWritten() { EXPECT_TRUE(fixtures::ListFolder(dir.path()).empty()); }
};

TEST_F(PilotFolderTest, SaveWritesTheFolderLayout) {
  pilot().name = "A";
  pilot().messages[0] = "first";
  pilot().messages[7] = "seventh";
  SetSlot(editor().pictures[0], "base.png", "PICTURE0");
  SetSlot(editor().pictures[3], "other.jpg", "PICTURE3");
  editor().pictures[4].fileName = "unreadable.png";
  SetSlot(editor().sounds[12], "attack.ogg", "SOUND12");

  SaveResult result = SavePilot(dir.path());
  EXPECT_TRUE(result.Succeeded());
  EXPECT_FALSE(SaveResultMessage(result).has_value());
  const std::string a = Folder("A");
  EXPECT_EQ(fixtures::ListFolder(dir.path()), Names{"A"});
  EXPECT_EQ(fixtures::ListFolder(a),
            (Names{"0.txt", "7.txt", "ogg", "pic", "pilot.spt", "pilot.txt"}));
  EXPECT_EQ(fixtures::ReadFile(a + "/pilot.txt"), "A");
  EXPECT_EQ(fixtures::ReadFile(a + "/0.txt"), "first");
  EXPECT_EQ(fixtures::ReadFile(a + "/7.txt"), "seventh");
  EXPECT_EQ(fixtures::ReadFile(a + "/pilot.spt"), ComposePilotScript(editor()));
  EXPECT_EQ(fixtures::ListFolder(a + "/pic"), (Names{"base.png", "other.jpg"}));
  EXPECT_EQ(fixtures::ReadFile(a + "/pic/base.png"), "PICTURE0");
  EXPECT_EQ(fixtures::ReadFile(a + "/pic/other.jpg"), "PICTURE3");
  EXPECT_EQ(fixtures::ListFolder(a + "/ogg"), Names{"attack.ogg"});
  EXPECT_EQ(fixtures::ReadFile(a + "/ogg/attack.ogg"), "SOUND12");
  EXPECT_EQ(Cwd(), a + "/ogg");
}

TEST_F(PilotFolderTest, EmptyPilotStillGetsBothSubfolders) {
  pilot().name = "B";
  EXPECT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ListFolder(Folder("B")), (Names{"ogg", "pic", "pilot.spt", "pilot.txt"}));
}

TEST_F(PilotFolderTest, SecondSaveReplacesTheFirstAndRemovesEmptiedMessages) {
  pilot().name = "C";
  pilot().messages[2] = "old two";
  pilot().messages[3] = "three";
  SetSlot(editor().pictures[0], "p.png", "long old picture bytes");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  pilot().messages[2].clear();
  SetSlot(editor().pictures[0], "p.png", "new");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const std::string c = Folder("C");
  EXPECT_EQ(fixtures::ListFolder(c), (Names{"3.txt", "ogg", "pic", "pilot.spt", "pilot.txt"}));
  EXPECT_EQ(fixtures::ReadFile(c + "/pic/p.png"), "new");
  EXPECT_EQ(fixtures::ListFolder(c + "/pic"), Names{"p.png"});  // no temporary file left
}

TEST_F(PilotFolderTest, LineBreaksAreStoredAsOneCrLf) {
  pilot().name = "D";
  pilot().messages[0] = "one\r\ntwo\nthree\rfour";
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ReadFile(Folder("D") + "/0.txt"), "one\r\ntwo\r\nthree\rfour");
}

TEST_F(PilotFolderTest, UnusablePilotNamesAreRefusedBeforeWriting) {
  SetSlot(editor().pictures[0], "p.png", "x");
  for (std::string name : {"", ".", "..", "a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b",
                           "a|b", "a\tb", "a\r\nb", "\x82"}) {
    SCOPED_TRACE(name);
    pilot().name = name;
    SaveResult result = SavePilot(dir.path());
    EXPECT_EQ(result.refusal, SaveResult::Refusal::BadPilotName);
    ExpectNothingWritten();
    modal.messages.clear();
    ReportSaveResult(result, nullptr);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().badPilotName);
    EXPECT_EQ(modal.messages[0].caption, texts::T().error);
  }
  // a trail byte 0x5C or 0x7C is part of its character, not a separator or a bar
  for (std::string name : {L("ソ"), L("ポ"), L("ー"), std::string("...a"), std::string("a b.c")}) {
    EXPECT_TRUE(IsUsablePilotName(name)) << name;
  }
}

TEST_F(PilotFolderTest, SameNameWithDifferentBytesIsRefused) {
  pilot().name = "E";
  SetSlot(editor().sounds[10], "v.ogg", "first");
  SetSlot(editor().sounds[11], "v.ogg", "other");
  SaveResult result = SavePilot(dir.path());
  EXPECT_EQ(result.refusal, SaveResult::Refusal::SameNameDiffers);
  ExpectNothingWritten();
  ReportSaveResult(result, nullptr);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text, texts::T().sameNameDiffers + "\nv.ogg");
  EXPECT_EQ(modal.messages[0].caption, texts::T().error);

  // the same file added twice saves as usual, named by both lines
  SetSlot(editor().sounds[11], "v.ogg", "first");
  SetSlot(editor().pictures[11], "v.ogg", "a picture may share the name");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  EXPECT_EQ(fixtures::ReadFile(Folder("E") + "/ogg/v.ogg"), "first");
  std::string script = fixtures::ReadFile(Folder("E") + "/pilot.spt");
  EXPECT_NE(script.find("LoadOgg(10,\togg/v.ogg);"), std::string::npos);
  EXPECT_NE(script.find("LoadOgg(11,\togg/v.ogg);"), std::string::npos);
}

TEST_F(PilotFolderTest, FilesThatCannotBeWrittenAreReportedAndTheRestIsSaved) {
  pilot().name = "F";
  pilot().messages[1] = "m";
  SetSlot(editor().pictures[0], "blocked.png", "x");
  SetSlot(editor().pictures[1], "fine.png", "y");
  SetSlot(editor().sounds[0], "s.ogg", "z");
  // Folders standing where files go, and a file where a folder goes.
  const std::string f = Folder("F");
  std::filesystem::create_directories(f + "/pilot.txt/x");
  std::filesystem::create_directories(f + "/pic/blocked.png/x");
  fixtures::WriteFile(f + "/ogg", "not a folder");

  SaveResult result = SavePilot(dir.path());
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.unwritten, (Names{"pilot.txt", "pic\\blocked.png", "ogg"}));
  EXPECT_EQ(fixtures::ReadFile(f + "/1.txt"), "m");
  EXPECT_EQ(fixtures::ReadFile(f + "/pic/fine.png"), "y");
  EXPECT_TRUE(fixtures::Exists(f + "/pilot.spt"));
  EXPECT_EQ(fixtures::ListFolder(f + "/pic"), (Names{"blocked.png", "fine.png"}));

  ReportSaveResult(result, nullptr);
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(modal.messages[0].text, texts::T().saveFailed + "\npilot.txt\npic\\blocked.png\nogg");
  EXPECT_EQ(modal.messages[0].caption, texts::T().error);
}

TEST_F(PilotFolderTest, ParentThatCannotHoldThePilotFolderWritesNothingElsewhere) {
  pilot().name = "G";
  fixtures::WriteFile(dir / "file", "");
  SaveResult result = SavePilot(dir / "file");
  EXPECT_EQ(result.unwritten, Names{"G"});
  EXPECT_EQ(fixtures::ListFolder(dir.path()), Names{"file"});
}

TEST_F(PilotFolderTest, FailedWriteLeavesTheEarlierFileWhole) {
  pilot().name = "H";
  const std::string good(100, 'g');
  SetSlot(editor().pictures[0], "p.png", good);
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());

  // A file size limit makes the write of the bigger picture fail half-way.
  SetSlot(editor().pictures[0], "p.png", std::string(200000, 'n'));
  struct rlimit previous;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = previous;
  limited.rlim_cur = 65536;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  SaveResult result = SavePilot(dir.path());
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result.unwritten, Names{"pic\\p.png"});
  EXPECT_EQ(fixtures::ReadFile(Folder("H") + "/pic/p.png"), good);
  EXPECT_EQ(fixtures::ListFolder(Folder("H") + "/pic"), Names{"p.png"});
}

TEST_F(PilotFolderTest, OpenReadsScriptNameAndMessagesFromTheScriptsFolder) {
  const std::string p = Folder("P");
  std::filesystem::create_directories(p + "/pic");
  fixtures::WriteFile(p + "/pic/a.png", "A");
  fixtures::WriteFile(p + "/pilot.spt", "LoadPic(5,\tpic/a.png);Animation(2)#9;");
  fixtures::WriteFile(p + "/pilot.txt", std::string(300, 'n'));
  fixtures::WriteFile(p + "/0.txt", "line\r\nbreak");
  fixtures::WriteFile(p + "/9.txt", std::string("ab\0cd", 5));
  // what the previous pilot held is gone after the open
  pilot().messages[3] = "old";
  SetSlot(editor().sounds[0], "old.ogg", "o");

  OpenResult result = OpenPilot(p + "/pilot.spt");
  EXPECT_TRUE(result.scriptRead);
  EXPECT_TRUE(result.nameRead);
  EXPECT_EQ(Cwd(), p);
  EXPECT_EQ(editor().pictures[5].fileName, "a.png");
  EXPECT_EQ(SlotBytes(editor().pictures[5]), "A");
  EXPECT_FALSE(editor().sounds[0].HoldsFile());
  EXPECT_EQ(pilot().animations[2][0].wait, 9);
  EXPECT_EQ(pilot().name, std::string(255, 'n'));
  EXPECT_EQ(pilot().messages[0], "line\r\nbreak");
  EXPECT_EQ(pilot().messages[3], "");
  EXPECT_EQ(pilot().messages[9], "ab");

  // without "pilot.txt" the name stays empty and the caller learns it was not read
  std::filesystem::remove(p + "/pilot.txt");
  result = OpenPilot("pilot.spt");
  EXPECT_TRUE(result.scriptRead);
  EXPECT_FALSE(result.nameRead);
  EXPECT_EQ(pilot().name, "");

  result = OpenPilot(dir / "nowhere/pilot.spt");
  EXPECT_FALSE(result.scriptRead);
  EXPECT_EQ(Cwd(), p);  // nothing read from the wrong folder
}

TEST_F(PilotFolderTest, ShiftJisNamesSurviveARoundTripThroughRealFiles) {
  const std::string name = L("ソースー表");  // trail bytes 0x5C, and the long-vowel mark 0x81 0x5B
  const std::string picture = L("表情ー.png");
  const std::string sound = L("声ソ.ogg");
  pilot().name = name;
  pilot().messages[4] = L("メッセージ");
  SetSlot(editor().pictures[7], picture, "P");
  SetSlot(editor().sounds[40], sound, "S");
  ASSERT_TRUE(SavePilot(dir.path()).Succeeded());
  const std::string folder = dir / Native(name);
  EXPECT_EQ(fixtures::ReadFile(folder + "/pic/" + Native(picture)), "P");
  EXPECT_EQ(fixtures::ReadFile(folder + "/ogg/" + Native(sound)), "S");

  editor().ClearPilot();
  OpenResult result = OpenPilot(dir.path() + "\\" + name + "\\pilot.spt");
  ASSERT_TRUE(result.scriptRead);
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(pilot().name, name);
  EXPECT_EQ(pilot().messages[4], L("メッセージ"));
  EXPECT_EQ(editor().pictures[7].fileName, picture);
  EXPECT_EQ(SlotBytes(editor().pictures[7]), "P");
  EXPECT_EQ(editor().sounds[40].fileName, sound);
  EXPECT_EQ(SlotBytes(editor().sounds[40]), "S");
}

}  // namespace
