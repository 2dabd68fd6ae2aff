// The pilot script in both directions: the fixed layout of the writer, byte for byte, and
// the reader's statements, limits and messages.

#include <tuple>

#include "pilot/script_reader.h"
#include "pilot/script_writer.h"
#include "resources/texts.h"
#include "tests/pilot/pilot_test.h"

namespace {

// Runs small pilots through ComposePilotScript and ScriptReader and compares text, slots, steps
// and messages. The base fixture empties the editor singleton, makes dir the current folder and
// records message boxes in modal, so a test fills slots or steps, writes or reads a script, then
// looks at editor(), pilot() and modal. A cleared pilot still has one default step in each
// animation: wait 0, picture 0, sound -1 for none. The set-up runs once per test, so a loop over
// several scripts has to clear what it checks.
class PilotScriptTest : public PilotTest {
 protected:
  // The worked example: two pictures, two clips, animations 0 and 1 set, 2 to 9 default.
  void FillExample() {
    SetSlot(editor().pictures[0], "base.png", "B");
    SetSlot(editor().pictures[1], "smile.png", "S");
    SetSlot(editor().sounds[10], "attack1.ogg", "A");
    SetSlot(editor().sounds[20], "hit.ogg", "H");
    StepSequence& a0 = pilot().animations[0];
    a0.Clear();
    a0.Append({30, 0, -1});
    a0.Append({20, 1, 10});
    StepSequence& a1 = pilot().animations[1];
    a1.Clear();
    a1.Append({15, 1, 20});
  }

  // The seven headings are comments to the reader and are written even where no clip follows. L
  // turns the Japanese text into code page 932, because the script holds those bytes and not
  // UTF-8.
  static std::string ExampleScript() {
    std::string s =
        "LoadPic(0,\tpic/base.png);\r\n"
        "LoadPic(1,\tpic/smile.png);\r\n"
        "\r\n\r\n" +
        L("'攻撃") + "\r\nLoadOgg(10,\togg/attack1.ogg);\r\n" + L("'強攻撃") + "\r\n" +
        L("'ダメージ") + "\r\nLoadOgg(20,\togg/hit.ogg);\r\n" + L("'死亡") + "\r\n" + L("'破壊") +
        "\r\n" + L("'復活") + "\r\n" + L("'起き上がり") + "\r\n" +
        "\r\n\r\n"
        "Animation(0)\r\n#30; ChangePic(0);\r\n#20; ChangePic(1);PlayOgg(10);\r\n\r\n\r\n"
        "Animation(1)\r\n#15; ChangePic(1);PlayOgg(20);\r\n\r\n\r\n";
    for (int a = 2; a <= 9; ++a) {
      s += "Animation(" + std::to_string(a) + ")\r\n#0; ChangePic(0);\r\n\r\n\r\n";
    }
    return s;
  }

  // Reads script text from "pilot.spt" in the current (temporary) folder.
  bool Read(const std::string& script) {
    fixtures::WriteFile(dir / "pilot.spt", script);
    ScriptReader reader;
    // The result tells whether the file could be read, not whether every statement was good: a
    // script that stops at an unknown statement still gives true, with a message in modal.
    return reader.ReadPilotScript("pilot.spt");
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : modal.messages) texts.push_back(m.text);
    return texts;
  }
};

TEST_F(PilotScriptTest, WorkedExampleIsWrittenByteForByte) {
  FillExample();
  const std::string expected = ExampleScript();
  // What a save writes as "pilot.spt" (the folder tests check that it writes exactly this).
  const std::string written = ComposePilotScript(editor());
  EXPECT_EQ(written, expected);
  size_t lines = 0;
  for (size_t i = 0; i + 1 < written.size(); ++i)
    lines += written[i] == '\r' && written[i + 1] == '\n';
  EXPECT_EQ(lines, 56u);
}

TEST_F(PilotScriptTest, WorkedExampleReadsBackToTheSameSlotsAndSteps) {
  fixtures::TempDir source;
  std::filesystem::current_path(fixtures::FromUtf8(source.path()));
  std::filesystem::create_directory("pic");
  std::filesystem::create_directory("ogg");
  // Each file holds its own path as content, so the bytes in a slot tell which file was loaded.
  // They need not be a real picture or clip for the slot to keep them.
  for (const char* name : {"pic/base.png", "pic/smile.png", "ogg/attack1.ogg", "ogg/hit.ogg"}) {
    fixtures::WriteFile(source / name, name);
  }
  fixtures::WriteFile(source / "pilot.spt", ExampleScript());
  ScriptReader reader;
  ASSERT_TRUE(reader.ReadPilotScript("pilot.spt"));
  EXPECT_TRUE(modal.messages.empty());

  const struct {
    int slot;
    const char* name;
  } pictures[] = {{0, "base.png"}, {1, "smile.png"}},
    sounds[] = {{10, "attack1.ogg"}, {20, "hit.ogg"}};
  // All 50 slots are walked, so a file loaded into a wrong slot shows up too: a slot in neither
  // list expects no name and no bytes.
  for (int i = 0; i < 50; ++i) {
    std::string picture, sound;
    for (auto p : pictures) picture = p.slot == i ? p.name : picture;
    for (auto s : sounds) sound = s.slot == i ? s.name : sound;
    EXPECT_EQ(editor().pictures[i].fileName, picture) << i;
    EXPECT_EQ(SlotBytes(editor().pictures[i]), picture.empty() ? "" : "pic/" + picture) << i;
    EXPECT_EQ(editor().sounds[i].fileName, sound) << i;
    EXPECT_EQ(SlotBytes(editor().sounds[i]), sound.empty() ? "" : "ogg/" + sound) << i;
    EXPECT_TRUE(editor().pictures[i].directory.empty());
  }
  // Written again, the pilot gives the same script.
  EXPECT_EQ(ComposePilotScript(editor()), ExampleScript());
}

TEST_F(PilotScriptTest, EmptyPilotLayout) {
  std::string script = ComposePilotScript(editor());
  EXPECT_EQ(script.substr(0, 4), "\r\n\r\n");  // no picture: the two empty lines first
  for (const std::string& group : texts::T().soundGroups) {
    EXPECT_NE(script.find("'" + group + "\r\n"), std::string::npos);
  }
}

TEST_F(PilotScriptTest, StepValuesAreSignedAndSoundlessStepsHaveNoPlayOgg) {
  StepSequence& steps = pilot().animations[5];
  steps.Clear();
  // Sound -1 must end the line after ChangePic, while sound 0 is a real slot and must give
  // PlayOgg(0). The picture number is written without a range check, so -3 stands although no slot
  // has it.
  steps.Append({-2, -3, -1});
  steps.Append({32767, 49, 0});
  std::string script = ComposePilotScript(editor());
  EXPECT_NE(
      script.find("Animation(5)\r\n#-2; ChangePic(-3);\r\n#32767; ChangePic(49);PlayOgg(0);\r\n"),
      std::string::npos);
}

TEST_F(PilotScriptTest, SlotWithoutDataIsNotWritten) {
  editor().pictures[3].fileName = "gone.png";  // name kept, file unreadable
  SetSlot(editor().pictures[4], "here.png", "x");
  std::string script = ComposePilotScript(editor());
  EXPECT_EQ(script.find("gone.png"), std::string::npos);
  EXPECT_NE(script.find("LoadPic(4,\tpic/here.png);"), std::string::npos);
}

TEST_F(PilotScriptTest, ReaderStatements) {
  fixtures::WriteFile(dir / "a.png", "a");
  // Animation(n) empties list n and makes it current. Before the first one, animation 0 is current
  // and keeps its default step, so "#7;#8;" ends with three steps. Each # appends {wait, 0, -1},
  // which ChangePic and PlayOgg then change. A wait keeps its low 16 bits and a picture its low 8:
  // 70000 - 65536 = 4464 and 300 - 256 = 44. PlayOgg(255) is -1 as a signed byte, which means no
  // sound.
  struct Case {
    const char* name;
    std::string script;
    int animation;
    std::vector<AnimationStep> steps;
  } cases[] = {
      {"Animation(3) then Animation(4) leaves 3 empty",
       "Animation(3)\r\nAnimation(4)\r\n#5;",
       3,
       {}},
      {"# before any Animation appends to animation 0",
       "#7;#8;",
       0,
       {{0, 0, -1}, {7, 0, -1}, {8, 0, -1}}},
      {"ChangePic before any # changes the default step",
       "ChangePic(4);PlayOgg(2);",
       0,
       {{0, 4, 2}}},
      {"16- and 8-bit truncation", "Animation(1)#70000; ChangePic(300);", 1, {{4464, 44, -1}}},
      {"PlayOgg(255) and PlayOgg(-1) mean none",
       "Animation(2)#1;PlayOgg(255);#2;PlayOgg(-1);#3;PlayOgg(9);",
       2,
       {{1, 0, -1}, {2, 0, -1}, {3, 0, 9}}},
      {"blanks, semicolons and statements on one line",
       "Animation ( 6 ) ;; \t#1; ChangePic(2) ; PlayOgg(3)",
       6,
       {{1, 2, 3}}},
      {"ChangePic and PlayOgg without a current step change nothing",
       "Animation(7)ChangePic(5);PlayOgg(5);#1;",
       7,
       {{1, 0, -1}}},
      {"variables read as 0", "Animation(8)#@int[4];ChangePic(@2);", 8, {{0, 0, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor().ClearPilot();
    modal.messages.clear();
    ASSERT_TRUE(Read(c.script));
    EXPECT_TRUE(modal.messages.empty());
    const StepSequence& steps = pilot().animations[c.animation];
    ASSERT_EQ(steps.size(), c.steps.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], c.steps[i]) << i;
  }
}

TEST_F(PilotScriptTest, CommentAfterStatementsIsIgnored) {
  fixtures::WriteFile(dir / "a.png", "a");
  ASSERT_TRUE(Read("LoadPic(0,\ta.png); 'face (1) = x\r\nLoadPic(1,\ta.png);\r\n"));
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(editor().pictures[0].fileName, "a.png");
  EXPECT_EQ(editor().pictures[1].fileName, "a.png");
}

TEST_F(PilotScriptTest, UnknownStatementStopsReadingKeepingWhatCameBefore) {
  // The cases stop at different points. The path ends at the opening parenthesis, so pic/a is
  // taken and what follows fits no statement. A lone LF is neither blank nor line end, so reading
  // stops right after Animation(1) has emptied its list. Keywords must match in letter case, so
  // the third stops after #4.
  struct Case {
    const char* name;
    std::string script;
  } cases[] = {
      {"parenthesis in a file name", "Animation(1)#4;\r\nLoadPic(0,\tpic/a(1).png);\r\n#9;"},
      {"LF line ends", "Animation(1)\n#4;\n#9;"},
      {"lower-case keyword", "Animation(1)#4;changepic(2);#9;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    editor().ClearPilot();
    modal.messages.clear();
    ASSERT_TRUE(Read(c.script));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, texts::T().unknownScript);
    EXPECT_EQ(modal.messages[0].caption, "");
    EXPECT_EQ(modal.messages[0].buttons, MbButtons::Ok);
    EXPECT_EQ(modal.messages[0].owner, nullptr);
    // Animation 1 was read up to the bad statement; what follows it never ran.
    ASSERT_EQ(pilot().animations[1].size(), c.script.find("Animation(1)\n") == 0 ? 0u : 1u);
  }
  // the last case read nothing into slot 0; the first read pic/a(1).png as the path pic/a
  ASSERT_TRUE(Read(cases[0].script));
  EXPECT_EQ(editor().pictures[0].fileName, "a");
  EXPECT_FALSE(editor().pictures[0].HoldsFile());
}

TEST_F(PilotScriptTest, BadAnimeNoSkipsItsSectionUpToTheNextValidAnimation) {
  // Numbers 10 and -1 lie outside 0 to 9, so each shows a message and no animation is current
  // until Animation(3). If animation 2 stayed current instead, #5 would give it a second step.
  ASSERT_TRUE(
      Read("Animation(2)#1;Animation(10)#5;ChangePic(3);PlayOgg(4);Animation(-1)#6;"
           "Animation(3)#2;ChangePic(1);"));
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{texts::T().badAnimeNo, texts::T().badAnimeNo}));
  EXPECT_EQ(modal.messages[0].caption, "");
  ASSERT_EQ(pilot().animations[2].size(), 1u);
  EXPECT_EQ(pilot().animations[2][0], (AnimationStep{1, 0, -1}));
  ASSERT_EQ(pilot().animations[3].size(), 1u);
  EXPECT_EQ(pilot().animations[3][0], (AnimationStep{2, 1, -1}));
  for (int a : {0, 1, 4, 5, 6, 7, 8, 9}) {
    ASSERT_EQ(pilot().animations[a].size(), 1u);
    EXPECT_EQ(pilot().animations[a][0], (AnimationStep{0, 0, -1}));
  }
}

TEST_F(PilotScriptTest, SlotsOutsideTheTablesAreSkipped) {
  fixtures::WriteFile(dir / "a.png", "a");
  // Slots run from 0 to 49. A number outside is passed over without a message, and slot 0 is
  // checked at the end to show that -1 was not moved to the nearest slot.
  ASSERT_TRUE(
      Read("LoadPic(50,\ta.png);LoadPic(-1,\ta.png);LoadOgg(50,\ta.png);LoadOgg(-1,\ta.png);"
           "LoadPic(49,\ta.png);LoadOgg(49,\ta.png);"));
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(editor().pictures[49].fileName, "a.png");
  EXPECT_EQ(editor().sounds[49].fileName, "a.png");
  EXPECT_EQ(editor().pictures[0].fileName, "");
}

TEST_F(PilotScriptTest, UnreadablePictureKeepsItsNameWithoutData) {
  ASSERT_TRUE(Read("LoadPic(2,\tpic/missing.png);LoadOgg(3,\togg/missing.ogg);"));
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(editor().pictures[2].fileName, "missing.png");
  EXPECT_FALSE(editor().pictures[2].HoldsFile());
  EXPECT_EQ(editor().pictures[2].fileSize, 0u);
  EXPECT_EQ(editor().pictures[2].sprite.texture, nullptr);
  EXPECT_EQ(editor().sounds[3].fileName, "missing.ogg");
  EXPECT_FALSE(editor().sounds[3].HoldsFile());
  EXPECT_EQ(ComposePilotScript(editor()).find("missing"), std::string::npos);
}

TEST_F(PilotScriptTest, OverlongPathIsCut) {
  // The first 255 characters are kept and the other 45 are read and dropped. Left in the text,
  // they would count as an unknown statement and stop the reading before Animation(1).
  std::string path(300, 'p');
  ASSERT_TRUE(Read("LoadPic(0,\t" + path + ");Animation(1)#3;"));
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_EQ(editor().pictures[0].fileName, path.substr(0, 255));
  EXPECT_EQ(pilot().animations[1][0].wait, 3);  // reading went on after the path
}

TEST_F(PilotScriptTest, TruncatedStatementsStopAtTheEndOfTheText) {
  // Each text breaks off inside a statement or comment, the last one after 0x82, the first byte of
  // a double-byte character. The test asks just that the reader comes back and reports the file as
  // read.
  for (const char* script : {"LoadPic", "LoadPic(", "LoadOgg(1", "Animation", "ChangePic(", "#",
                             "'", "Animation(1)#5;\x82"}) {
    SCOPED_TRACE(script);
    modal.messages.clear();
    EXPECT_TRUE(Read(script));
  }
}

TEST_F(PilotScriptTest, MissingScriptReadsNothing) {
  // Animation 0 now holds its default step and this one. Both must survive, as a script that
  // cannot be opened clears nothing.
  pilot().animations[0].Append({4, 0, -1});
  ScriptReader reader;
  EXPECT_FALSE(reader.ReadPilotScript("nothing.spt"));
  EXPECT_EQ(pilot().animations[0].size(), 2u);
  EXPECT_TRUE(modal.messages.empty());
}

// Statements reach an observer after they ran, with the place where each begins: lines end
// with CR LF only, and a double-byte character is one column.
TEST_F(PilotScriptTest, StatementsAreToldWithTheirPlaces) {
  // Keeps a copy of each statement, with its path as a string of its own. The field messages is
  // the number of boxes shown by then, which proves the order of message and call.
  struct Told {
    ScriptStatement::Kind kind;
    int line, column, value, animation, step;
    std::string path;
    size_t messages;
  };
  struct Recorder : ScriptObserver {
    explicit Recorder(const HeadlessModalHost& host) : modal(host) {}
    void StatementRead(const ScriptStatement& s) override {
      told.push_back({s.kind, s.place.line, s.place.column, s.value, s.animation, s.step,
                      s.path ? s.path : "", modal.messages.size()});
    }
    const HeadlessModalHost& modal;
    std::vector<Told> told;
  } recorder(modal);
  // The lone LF belongs to the comment: it ends no line.
  fixtures::WriteFile(dir / "pilot.spt", L("'コメント") + "\nx\r\nLoadPic(0,\tpic/" + L("ａ") +
                                             ".png); Animation(12)\r\n;Animation(2)\r\n"
                                             "  #5;ChangePic(3);PlayOgg(4);\r\nBogus");
  ScriptReader reader;
  reader.observer = &recorder;
  ASSERT_TRUE(reader.ReadPilotScript("pilot.spt"));
  using K = ScriptStatement::Kind;
  const std::vector<std::tuple<K, int, int, int, int, int>> expected = {
      {K::Comment, 1, 1, 0, -1, -1},     {K::LoadPic, 2, 1, 0, -1, -1},
      {K::Animation, 2, 24, 12, -1, -1}, {K::Animation, 3, 2, 2, 2, -1},
      {K::Step, 4, 3, 5, 2, 0},          {K::ChangePic, 4, 6, 3, 2, 0},
      {K::PlayOgg, 4, 19, 4, 2, 0},      {K::Unknown, 5, 1, 0, -1, -1},
  };
  ASSERT_EQ(recorder.told.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Told& t = recorder.told[i];
    EXPECT_EQ(std::make_tuple(t.kind, t.line, t.column, t.value, t.animation, t.step), expected[i])
        << i;
  }
  EXPECT_EQ(recorder.told[1].path, "pic/" + L("ａ") + ".png");
  // Each statement is told after its messages were shown.
  EXPECT_EQ(recorder.told[2].messages, 1u);
  EXPECT_EQ(recorder.told[7].messages, 2u);
}

// The reader tells what went wrong in each statement, as it read it, whether or not it
// showed a message.
TEST_F(PilotScriptTest, StatementsAreToldWithTheirProblems) {
  using P = ScriptProblem;
  // Earlier statements in a row set the stage: Animation(10) leaves no current animation, so #5 is
  // Ignored, and Animation(3) empties its list, so ChangePic finds no step. A full-width 32768 is
  // told as FullWidthDigit alone, not as out of range. In the last row the bytes E3 81 82 are read
  // in pairs: 82 joins with the CR, the line end is lost, and the comment swallows the LoadPic.
  struct Row {
    std::string script;  // its last statement is the one looked at
    std::vector<P> problems;
  } rows[] = {
      {"Animation(0)#5;ChangePic(1);", {}},
      {"Bogus", {P::UnknownStatement}},
      {"Animation(10)", {P::BadAnimationNumber}},
      {"Animation(10)#5;", {P::Ignored}},
      {"Animation(10)ChangePic(1);", {P::Ignored}},
      {"Animation(3)ChangePic(1);", {P::Ignored}},
      {"Animation(3)PlayOgg(1);", {P::Ignored}},
      {"LoadPic(50,\ta.png);", {P::Ignored}},
      {"LoadOgg(-1,\ta.ogg);", {P::Ignored}},
      {"Animation(0)#32767;", {}},
      {"Animation(0)#-32768;", {}},
      {"Animation(0)#32768;", {P::WaitOutOfRange}},
      {"Animation(0)#-32769;", {P::WaitOutOfRange}},
      {"Animation(0)#" + L("３０") + ";", {P::FullWidthDigit}},
      {"Animation(0)#7" + L("５") + ";", {P::FullWidthDigit}},
      {"Animation(0)#" + L("－５") + ";", {P::FullWidthDigit}},
      {"Animation(" + L("１") + ")", {P::FullWidthDigit}},
      {"Animation(0)#" + L("３２７６８") + ";", {P::FullWidthDigit}},
      {"Animation(0)#5;ChangePic(@int[300]);", {P::BadVariableNumber}},
      {"'" + L("あ") + "\r\n", {}},
      {"'\xE3\x81\x82\r\nLoadPic(0,\ta.png);\r\n", {P::CommentTakesNextLine}},
  };
  // Each call replaces the set before it, so after the read it belongs to the last statement.
  struct Last : ScriptObserver {
    void StatementRead(const ScriptStatement& s) override { problems = s.problems; }
    ScriptProblems problems;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    editor().ClearPilot();
    Last last;
    fixtures::WriteFile(dir / "pilot.spt", row.script);
    ScriptReader reader;
    reader.observer = &last;
    ASSERT_TRUE(reader.ReadPilotScript("pilot.spt"));
    ScriptProblems expected;
    for (P p : row.problems) expected.set(static_cast<size_t>(p));
    EXPECT_EQ(last.problems, expected);
  }
}

}  // namespace
