// pilot-tool check over small broken pilots, one per kind of problem, and the clean example.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "tests/common/json_members.h"
#include "tests/common/picture_files.h"
#include "tests/common/tool_run.h"
#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#endif
#include "tests/pilot/fixtures.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* kind;
  const char* script;  // pilot.spt of the folder "p", which also holds pic/a.png and ogg/v.ogg
  std::function<void(const std::string& folder)> extra;  // more files, native paths
  bool error;
  int line, column;  // 0: no place
  int slot;          // -1: none
  const char* file;  // nullptr: none
};

using json_members::Int;
using json_members::Json;
using json_members::Str;

// The problems of check's JSON output; an empty array when it is no JSON object.
Json Problems(const ToolRun& run) {
  Json json = Json::parse(run.out, nullptr, false);
  EXPECT_TRUE(json.is_object()) << run.out;
  return json.is_object() ? json.value("problems", Json::array()) : Json::array();
}

class Check : public ::testing::Test {
 protected:
  // The pilot folder "p" with one good picture and one good clip, and the script.
  std::string MakePilot(const std::string& script) {
    const std::string p = dir / "p";
    fs::create_directories(p + "/pic");
    fs::create_directories(p + "/ogg");
    EXPECT_TRUE(fixtures::MakePicture(p + "/pic/a.png", 20, 10));
    EXPECT_TRUE(fixtures::MakeOgg(p + "/ogg/v.ogg", 1, 22050, 0.1));
    fixtures::WriteFile(p + "/pilot.spt", script);
    fixtures::WriteFile(p + "/pilot.txt", "Test");
    return p;
  }
  fixtures::TempDir dir;
};

const Case kCases[] = {
    {"script-stopped", "LoadPic(0,\tpic/a.png);\r\n  Bogus(1);\r\n", nullptr, true, 2, 3, -1,
     nullptr},
    {"bad-animation-number", "LoadPic(0,\tpic/a.png);\r\nAnimation(12)\r\n", nullptr, true, 2, 1,
     -1, nullptr},
    {"bad-variable-number",
     "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#10; ChangePic(@int[300]);\r\n", nullptr, true, 3,
     6, -1, nullptr},
    {"file-missing", "LoadPic(1,\tpic/gone.png);\r\n", nullptr, true, 1, 1, 1, "pic/gone.png"},
    {"file-unreadable", "LoadOgg(3,\togg/folder.ogg);\r\n",
     [](const std::string& p) { fs::create_directories(p + "/ogg/folder.ogg"); }, true, 1, 1, 3,
     "ogg/folder.ogg"},
    {"picture-undecodable", "LoadPic(0,\tpic/a.png);LoadPic(2,\tpic/text.png);\r\n",
     [](const std::string& p) { fixtures::WriteFile(p + "/pic/text.png", "no picture"); }, true, 1,
     23, 2, "pic/text.png"},
    {"picture-too-large", "LoadPic(4,\tpic/wide.png);\r\n",
     [](const std::string& p) { ASSERT_TRUE(fixtures::MakePicture(p + "/pic/wide.png", 9000, 1)); },
     true, 1, 1, 4, "pic/wide.png"},
    // a phone's 48 MP photo: under 8192 a side, over the pixel count
    {"picture-too-large", "LoadPic(4,\tpic/photo.jpg);\r\n",
     [](const std::string& p) {
       fixtures::WriteFile(
           p + "/pic/photo.jpg",
           picture_files::ClaimingSize(picture_files::GreyJpeg(64, 48, false), 8000, 6000));
     },
     true, 1, 1, 4, "pic/photo.jpg"},
    // cut in its scan and closed by an end marker, which the decoder would fill in
    {"picture-undecodable", "LoadPic(0,\tpic/a.png);\r\nLoadPic(3,\tpic/cut.jpg);\r\n",
     [](const std::string& p) {
       fixtures::WriteFile(p + "/pic/cut.jpg",
                           picture_files::CutInScan(picture_files::GreyJpeg(64, 48, false)));
     },
     true, 2, 1, 3, "pic/cut.jpg"},
    {"picture-undecodable", "LoadPic(0,\tpic/a.png);\r\nLoadPic(3,\tpic/scans.jpg);\r\n",
     [](const std::string& p) {
       fixtures::WriteFile(p + "/pic/scans.jpg", picture_files::JpegOfScans(600));
     },
     true, 2, 1, 3, "pic/scans.jpg"},
    // six textures of 8192 x 4096 (128 MiB each) fit the 800 MiB, the seventh does not
    {"picture-over-budget",
     "LoadPic(0,\tpic/a.png);LoadPic(1,\tpic/huge.png);LoadPic(2,\tpic/huge.png);\r\n"
     "LoadPic(3,\tpic/huge.png);LoadPic(4,\tpic/huge.png);LoadPic(5,\tpic/huge.png);\r\n"
     "LoadPic(6,\tpic/huge.png);LoadPic(7,\tpic/huge.png);\r\n",
     [](const std::string& p) {
       fixtures::WriteFile(p + "/pic/huge.png",
                           picture_files::Png(PixelBuffer(4097, 2049, 0xFF000000u), false));
     },
     true, 3, 26, 7, "pic/huge.png"},
    {"clip-undecodable", "LoadOgg(10,\togg/bad.ogg);\r\n",
     [](const std::string& p) { fixtures::WriteFile(p + "/ogg/bad.ogg", "OggS, but no clip"); },
     true, 1, 1, 10, "ogg/bad.ogg"},
#ifndef _WIN32  // no file of Windows has a device name
    {"name-not-portable", "LoadPic(0,\tpic/a.png);\r\nLoadPic(5,\tpic/Con.png);\r\n",
     [](const std::string& p) { ASSERT_TRUE(fixtures::MakePicture(p + "/pic/Con.png", 4, 4)); },
     true, 2, 1, 5, "pic/Con.png"},
#endif
    // names that differ only in letter case are one file on Windows, as the save says
    {"same-name-differs", "LoadPic(0,\tpic/a.png);\r\nLoadPic(6,\tother/A.png);\r\n",
     [](const std::string& p) {
       fs::create_directories(p + "/other");
       ASSERT_TRUE(fixtures::MakePicture(p + "/other/A.png", 4, 4, 1));
     },
     true, 2, 1, 6, "A.png"},
    {"same-name-differs", "LoadPic(0,\tpic/a.png);\r\nLoadPic(7,\tother/a.png);\r\n",
     [](const std::string& p) {
       fs::create_directories(p + "/other");
       ASSERT_TRUE(fixtures::MakePicture(p + "/other/a.png", 4, 4, 1));
     },
     true, 2, 1, 7, "a.png"},
    // two spellings of one character (0x81E0 and 0x8790) and two cases of a full-width letter:
    // one file on Windows, and the spellings one file everywhere
    {"same-name-differs", "LoadPic(0,\tpic/\x81\xE0.png);\r\nLoadPic(6,\tother/\x87\x90.png);\r\n",
     [](const std::string& p) {
       fs::create_directories(p + "/other");
       ASSERT_TRUE(fixtures::MakePicture(p + "/pic/≒.png", 4, 4, 1));
       ASSERT_TRUE(fixtures::MakePicture(p + "/other/≒.png", 4, 4, 2));
     },
     true, 2, 1, 6, "≒.png"},
    {"same-name-differs", "LoadPic(0,\tpic/\x82\x60.png);\r\nLoadPic(6,\tother/\x82\x81.png);\r\n",
     [](const std::string& p) {
       fs::create_directories(p + "/other");
       ASSERT_TRUE(fixtures::MakePicture(p + "/pic/Ａ.png", 4, 4, 1));
       ASSERT_TRUE(fixtures::MakePicture(p + "/other/ａ.png", 4, 4, 2));
     },
     true, 2, 1, 6, "ａ.png"},
    {"outside-folder", "LoadPic(0,\tpic/a.png);\r\nLoadPic(8,\t../out.png);\r\n",
     [](const std::string& p) { ASSERT_TRUE(fixtures::MakePicture(p + "/../out.png", 4, 4, 2)); },
     false, 2, 1, 8, "../out.png"},
    {"step-picture-empty", "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#10; ChangePic(5);\r\n",
     nullptr, false, 3, 6, 5, nullptr},
    {"step-sound-empty",
     "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#10; ChangePic(0);PlayOgg(7);\r\n", nullptr, false,
     3, 19, 7, nullptr},
    {"message-too-long", "LoadPic(0,\tpic/a.png);\r\n",
     [](const std::string& p) { fixtures::WriteFile(p + "/3.txt", std::string(256, 'x')); }, false,
     0, 0, -1, "3.txt"},
    {"empty-animation", "LoadPic(0,\tpic/a.png);\r\nAnimation(2)\r\nAnimation(3)\r\n#1;\r\n",
     nullptr, false, 2, 1, -1, nullptr},
    // a save journal brought by an archive, of an earlier kind, that would remove a file
    {"save-interrupted", "LoadPic(0,\tpic/a.png);\r\n",
     [](const std::string& p) {
       fixtures::WriteFile(p + "/.pilot-save.journal",
                           "pilot-save journal 1\nremove\t\tpilot.txt\t\nend\n");
     },
     true, 0, 0, -1, ".pilot-save.journal"},
    // what the reader drops or changes without a word
    {"statement-ignored", "LoadPic(0,\tpic/a.png);\r\nLoadPic(50,\tpic/a.png);\r\n", nullptr, false,
     2, 1, -1, nullptr},
    {"statement-ignored", "LoadPic(0,\tpic/a.png);LoadOgg(-1,\togg/v.ogg);\r\n", nullptr, false, 1,
     23, -1, nullptr},
    {"statement-ignored", "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\nChangePic(0);#10;\r\n",
     nullptr, false, 3, 1, -1, nullptr},
    {"statement-ignored",
     "LoadPic(0,\tpic/a.png);LoadOgg(1,\togg/v.ogg);\r\nAnimation(4)\r\n PlayOgg(1);#10;\r\n",
     nullptr, false, 3, 2, -1, nullptr},
    {"wait-out-of-range", "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#10;\r\n#32768;\r\n", nullptr,
     false, 4, 1, -1, nullptr},
    {"wait-out-of-range", "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#10; #-32769;\r\n", nullptr,
     false, 3, 6, -1, nullptr},
    // ３０ and １ typed full-width read as 0
    {"full-width-digit", "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#\x82\x52\x82\x4f;\r\n",
     nullptr, false, 3, 1, -1, nullptr},
    {"full-width-digit", "LoadPic(0,\tpic/a.png);\r\nAnimation(\x82\x50)#1;\r\n", nullptr, false, 2,
     1, -1, nullptr},
    // the comment "あ" saved as UTF-8: its last byte 0x82 takes the CR, and the LoadPic after it
    // is never read (slot 1 stays empty, which nothing uses)
    {"comment-takes-next-line",
     "'\xE3\x81\x82\r\nLoadPic(1,\tpic/gone.png);\r\nLoadPic(0,\tpic/a.png);\r\n", nullptr, false,
     1, 1, -1, nullptr},
};

TEST_F(Check, EachKindIsFoundWithItsPlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(dir / "p");
    const std::string p = MakePilot(c.script);
    if (c.extra) c.extra(p);
    ToolRun run = RunTool("check --json " + Quote(p + "/pilot.spt"));
    EXPECT_EQ(run.status, c.error ? 1 : 0) << run.out << run.err;
    Json problems = Problems(run);
    // A row that fails goes on to the next, so that one run shows every row that fails.
    EXPECT_EQ(problems.size(), 1) << run.out;
    if (problems.size() != 1) continue;
    Json problem = problems[0];
    EXPECT_EQ(Str(problem, "kind"), c.kind);
    EXPECT_EQ(Str(problem, "severity"), c.error ? "error" : "warning");
    EXPECT_EQ(Int(problem, "line"), c.line);
    EXPECT_EQ(Int(problem, "column"), c.column);
    const auto slot = problem.find("slot");
    EXPECT_EQ(slot == problem.end() || slot->is_null() ? -1 : slot->get<int>(), c.slot);
    EXPECT_EQ(Str(problem, "file"), c.file ? c.file : "");
    EXPECT_FALSE(Str(problem, "text").empty());
  }
}

// Names that no system reads as a file are told as what they are, on every system, before any
// lookup: a Windows device name (which Windows would open as the device, outside the pilot),
// and bytes that code page 932 does not define (which name no file at all).
TEST_F(Check, DeviceNamesAndUndefinedBytesAreToldAsSuch) {
  const std::string device = "Windowsの予約されたデバイス名はファイル名に使えません: ";
  const std::string undefined =
      "ファイル名にシフトJIS(コードページ932)で定義されていないバイトが含まれています";
  struct Named {
    std::string path;  // in the script
    std::string text;
  };
  const Named cases[] = {
      {"pic/aux.png", device + "pic/aux.png"},
      {"pic/NUL", device + "pic/NUL"},
      {"ogg\\COM1.ogg", device + "ogg\\COM1.ogg"},
      {"pic/CONIN$", device + "pic/CONIN$"},
      {"pic/conout$.png", device + "pic/conout$.png"},
      {"pic/ok\xFF.png", undefined + " (0xFF): pic/ok\uFFFD.png"},
      {"pic/\xEF\x41.png", undefined + " (0xEF 0x41): pic/\uFFFD.png"},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.path);
    fs::remove_all(dir / "p");
    const std::string p = MakePilot("LoadPic(0,\tpic/a.png);\r\nLoadPic(5,\t" + c.path + ");\r\n");
    ToolRun run = RunTool("check --json " + Quote(p + "/pilot.spt"));
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    Json problems = Problems(run);
    ASSERT_EQ(problems.size(), 1) << run.out;
    EXPECT_EQ(Str(problems[0], "kind"), "name-not-portable");
    EXPECT_EQ(Str(problems[0], "text"), c.text);
    EXPECT_EQ(Int(problems[0], "line"), 2);
  }
#ifndef _WIN32
  // A file of that name on a system that has one is told once, by the same rule.
  fs::remove_all(dir / "p");
  const std::string p = MakePilot("LoadPic(0,\tpic/a.png);\r\nLoadPic(5,\tpic/Con.png);\r\n");
  ASSERT_TRUE(fixtures::MakePicture(p + "/pic/Con.png", 4, 4));
  Json problems = Problems(RunTool("check --json " + Quote(p + "/pilot.spt")));
  ASSERT_EQ(problems.size(), 1);
  EXPECT_EQ(Str(problems[0], "text"), device + "pic/Con.png");
#endif
}

// Pilots are made on Windows: a path that differs from the file's name only in letter case is
// the same file there, and is found here too.
TEST_F(Check, AWindowsMadePathIsFoundIgnoringLetterCase) {
  const std::string p = MakePilot("LoadPic(0,\tPic\\A.PNG);\r\n");
  ToolRun run = RunTool("check --json " + Quote(p + "/pilot.spt"));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Problems(run).size(), 0) << run.out;
}

TEST_F(Check, HumanOutputHasTheFormCompilersUse) {
  const std::string p = MakePilot(
      "LoadPic(1,\tpic/gone.png);\r\nAnimation(0)\r\n#10; ChangePic(1);\r\n"
      "Animation(12)\r\nBogus\r\n");
  fixtures::WriteFile(p + "/pilot.txt", "a:b");
  fixtures::WriteFile(p + "/3.txt", std::string(256, 'x'));
  const std::string script = p + "/pilot.spt";
  ToolRun run = RunTool("check " + Quote(script));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            script + ":1:1: error: file not found: pic/gone.png\n" + script +
                ":3:6: warning: Animation0 step 1 shows picture slot 1, which holds "
                "nothing\n" +
                script + ":4:1: error: 不正なAnimeNo (12)\n" + script +
                ":5:1: error: 不明なスクリプト。読み込み中断\n" + p +
                "/pilot.txt: error: パイロット名に使えない文字が含まれています: a:b\n" + p +
                "/3.txt: warning: message over 255 bytes; the editor and the game cut it\n");
}

// Places are where the reader is: every CR LF ends a line, also one whose CR a comment's last
// byte took; a stop on the LF of a CR LF (the closing parenthesis the reader skipped was the
// CR) is on the line that CR LF ends.
TEST_F(Check, PlacesFollowTheReader) {
  struct Expected {
    const char* kind;
    int line, column;
  };
  struct Row {
    const char* what;
    std::string script;
    std::vector<Expected> problems;
  } rows[] = {
      {"after a comment saved as UTF-8",
       "LoadPic(0,\tpic/a.png);\r\n'\xE3\x81\x82\r\nLoadPic(1,\tpic/a.png);\r\n"
       "LoadPic(2,\tpic/gone.png);\r\nAnimation(0)\r\n#1; ChangePic(7);\r\n",
       {{"comment-takes-next-line", 2, 1}, {"file-missing", 4, 1}, {"step-picture-empty", 6, 5}}},
      {"at the LF of a CR LF",
       "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#1;ChangePic(0\r\n#2;\r\n",
       {{"script-stopped", 3, 16}}},
      {"after double-byte characters",
       "LoadPic(0,\tpic/a.png); '\x83\x5c\x83\x5c\r\nLoadPic(3,\tpic/\x82\x60.png); "
       "LoadPic(4,\tpic/gone.png);\r\n",
       {{"file-missing", 2, 1}, {"file-missing", 2, 24}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir / "p");
    const std::string p = MakePilot(row.script);
    ToolRun run = RunTool("check --json " + Quote(p + "/pilot.spt"));
    Json problems = Problems(run);
    EXPECT_EQ(problems.size(), static_cast<size_t>(row.problems.size())) << run.out;
    if (problems.size() != static_cast<size_t>(row.problems.size())) continue;
    for (size_t i = 0; i < row.problems.size(); ++i) {
      Json problem = problems[static_cast<size_t>(i)];
      EXPECT_EQ(Str(problem, "kind"), row.problems[i].kind) << i;
      EXPECT_EQ(Int(problem, "line"), row.problems[i].line) << i;
      EXPECT_EQ(Int(problem, "column"), row.problems[i].column) << i;
    }
  }
}

// One file may fill several slots: a picture shown by two slots, a clip played by two.
TEST_F(Check, AFileSharedByTwoSlotsIsNoProblem) {
  const std::string p = MakePilot(
      "LoadPic(0,\tpic/a.png);\r\nLoadPic(1,\tpic/a.png);\r\nLoadOgg(10,\togg/v.ogg);\r\n"
      "LoadOgg(11,\togg/v.ogg);\r\nAnimation(0)\r\n#5; ChangePic(1);PlayOgg(11);\r\n");
  ToolRun run = RunTool("check --json " + Quote(p + "/pilot.spt"));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Problems(run).size(), 0) << run.out;
}

TEST_F(Check, TheExamplePilotIsClean) {
  ToolRun run = RunTool(std::string("check ") + Quote(SAMPLE_PILOT));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  run = RunTool(std::string("check --json ") + Quote(SAMPLE_PILOT));
  const std::string version = RunTool("--version").out.substr(std::string("pilot-tool ").size());
  EXPECT_EQ(run.out, "{\"tool\":\"pilot-tool\",\"version\":\"" +
                         version.substr(0, version.size() - 1) +
                         "\",\"formatVersion\":1,\"problems\":[]}\n");
}

TEST_F(Check, AScriptThatCannotBeOpenedIsStatusTwo) {
  ToolRun run = RunTool("check " + Quote(dir / "none/pilot.spt"));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(run.err.empty());
}

// The fixed message, then what the system said, as dump says it.
#ifdef _WIN32
const std::string kNoSuchFile = wide_text::ErrorText(ERROR_FILE_NOT_FOUND);
#else
const std::string kNoSuchFile = std::strerror(ENOENT);
#endif

TEST_F(Check, AMissingScriptIsToldWithTheSystemsReason) {
  const std::string p = MakePilot("LoadPic(0,\tpic/a.png);\r\n");
  const std::string script = p + "/gone.spt";
  for (const char* command : {"check ", "dump "}) {
    ToolRun run = RunTool(command + Quote(script));
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_EQ(run.err, "pilot-tool: cannot open the script " + script + ": " + kNoSuchFile + "\n")
        << command;
  }
}

// Several pilots, each a script or a folder (its pilot.spt, found whatever its letter case):
// each problem names its own script, and the status is the worst of them.
TEST_F(Check, SeveralPilotsEndWithTheWorstStatus) {
  const std::string clean = MakePilot("LoadPic(0,\tpic/a.png);\r\n");
  fs::rename(clean, dir / "clean");
  fs::rename(dir / "clean/pilot.spt", dir / "clean/Pilot.SPT");
  const std::string broken = MakePilot("LoadPic(1,\tpic/gone.png);\r\n");
  const std::string missing = dir / "none";
  fs::create_directories(missing);
  struct Row {
    std::vector<std::string> pilots;
    int status;
    std::string out;
  } rows[] = {
      {{"clean"}, 0, ""},
      {{"clean/"}, 0, ""},
      {{"clean", "p/pilot.spt"}, 1, "p/pilot.spt:1:1: error: file not found: pic/gone.png\n"},
      {{"p", "clean"}, 1, "p/pilot.spt:1:1: error: file not found: pic/gone.png\n"},
      {{"none", "p", "clean"}, 2, "p/pilot.spt:1:1: error: file not found: pic/gone.png\n"},
      {{"clean", "none"}, 2, ""},
  };
  for (const Row& row : rows) {
    std::string arguments = "check";
    for (const std::string& pilot : row.pilots) arguments += " " + Quote(pilot);
    SCOPED_TRACE(arguments);
    ToolRun run = RunTool(arguments, dir.path());
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(run.out, row.out);
    const bool missingNamed = run.err.find("none/pilot.spt: ") != std::string::npos;
    EXPECT_EQ(missingNamed, row.status == 2) << run.err;
  }
  // The JSON document holds them all, each naming its script.
  ToolRun run = RunTool("check --format=json p clean/Pilot.SPT", dir.path());
  Json problems = Problems(run);
  ASSERT_EQ(problems.size(), 1) << run.out;
  EXPECT_EQ(Str(problems[0], "script"), "p/pilot.spt");
}

// Options may be joined to their value, and "--" ends them: a pilot folder may be called
// "-p", and after "--" an option's name is a pilot's.
TEST_F(Check, OptionsTakeJoinedValuesAndEndAtTwoDashes) {
  MakePilot("LoadPic(1,\tpic/gone.png);\r\n");
  fs::rename(dir / "p", dir / "-p");
  const ToolRun json = RunTool("check --json -- -p", dir.path());
  EXPECT_EQ(json.status, 1) << json.err;
  EXPECT_EQ(Problems(json).size(), 1) << json.out;
  const std::string text = "-p/pilot.spt:1:1: error: file not found: pic/gone.png\n";
  struct Row {
    const char* arguments;
    int status;
    std::string out;
  } rows[] = {
      {"check --format=json -- -p", 1, json.out},
      {"check --format json -- -p", 1, json.out},
      {"check --json --format=json -- -p", 1, json.out},
      {"check --format=text -- -p", 1, text},
      {"check -- -p --json", 2, text},  // no pilot "--json"
      {"check -p", 2, ""},
      {"check --json=yes -- -p", 2, ""},
      {"check --format=yaml -- -p", 2, ""},
      {"check --json --format=sarif -- -p", 2, ""},
  };
  for (const Row& row : rows) {
    const ToolRun run = RunTool(row.arguments, dir.path());
    EXPECT_EQ(run.status, row.status) << row.arguments << run.err;
    EXPECT_EQ(run.out, row.out) << row.arguments;
  }
}

}  // namespace

namespace {

// check and save over the same pilots: save refuses exactly when check reports an error of a
// kind the save refuses, whatever made the pilot so.
TEST_F(Check, SaveRefusesExactlyWhatCheckReports) {
  // 253 bytes: "x/" + it is a path the script carries, "pic/" + it is not
  const std::string longName = std::string(249, 'n') + ".png";
  struct Row {
    const char* what;
    std::string script;
    std::function<void(const std::string& folder)> extra;
    bool refused;
  } rows[] = {
      {"clean", "LoadPic(0,\tpic/a.png);\r\nLoadOgg(10,\togg/v.ogg);\r\n", nullptr, false},
      {"the same file in two slots", "LoadPic(0,\tpic/a.png);\r\nLoadPic(1,\tpic/a.png);\r\n",
       nullptr, false},
      {"a name the script cannot read back", "LoadPic(0,\tx/" + longName + ");\r\n",
       [&](const std::string& p) {
         fs::create_directories(p + "/x");
         ASSERT_TRUE(fixtures::MakePicture(p + "/x/" + longName, 4, 4));
       },
       true},
      {"no pilot.txt", "LoadPic(0,\tpic/a.png);\r\n",
       [](const std::string& p) { fs::remove(p + "/pilot.txt"); }, true},
      {"an empty name", "LoadPic(0,\tpic/a.png);\r\n",
       [](const std::string& p) { fixtures::WriteFile(p + "/pilot.txt", ""); }, true},
      {"a name Windows cannot store", "LoadPic(0,\tpic/a.png);\r\n",
       [](const std::string& p) { fixtures::WriteFile(p + "/pilot.txt", "a:b"); }, true},
#ifndef _WIN32  // no file of Windows has a device name
      {"a device name", "LoadPic(5,\tpic/Con.png);\r\n",
       [](const std::string& p) { ASSERT_TRUE(fixtures::MakePicture(p + "/pic/Con.png", 4, 4)); },
       true},
#endif
      {"names one file on Windows", "LoadPic(0,\tpic/a.png);\r\nLoadPic(6,\tother/A.png);\r\n",
       [](const std::string& p) {
         fs::create_directories(p + "/other");
         ASSERT_TRUE(fixtures::MakePicture(p + "/other/A.png", 4, 4, 1));
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir / "p");
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    const std::string p = MakePilot(row.script);
    if (row.extra) row.extra(p);
    ToolRun check = RunTool("check --json " + Quote(p + "/pilot.spt"));
    bool refusedKind = false;
    for (const auto& value : Problems(check)) {
      const std::string kind = Str(value, "kind");
      refusedKind |= kind == "pilot-name-missing" || kind == "name-not-portable" ||
                     kind == "same-name-differs";
    }
    ToolRun save = RunTool("save " + Quote(p + "/pilot.spt") + " " + Quote(dir / "out"));
    EXPECT_EQ(refusedKind, row.refused) << check.out;
    EXPECT_EQ(save.status != 0, row.refused) << save.out << save.err;
    EXPECT_EQ(fixtures::ListFolder(dir / "out").empty(), row.refused);
  }
}

#ifndef _WIN32  // the folder's identity as the POSIX side of the file layer writes it
// check, dump and render never write into a pilot folder: a journal that a save of the folder
// left, which the editor's open would finish (replacing pic/a.png and removing pilot.txt), is
// reported and the folder read as it is.
TEST_F(Check, ReadOnlyCommandsReportAJournalAndNeverCarryItOut) {
  const std::string p = MakePilot("LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#1;\r\n");
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  fixtures::WriteFile(p + "/pic/.pilot-save-5-0.tmp", "new bytes");
  fixtures::WriteFile(
      p + "/.pilot-save.journal",
      "pilot-save journal 2\nfolder\t" + std::to_string(st.st_dev) + ":" +
          std::to_string(st.st_ino) +
          "\nsave\t5\nforward\nrename\tpic\t.pilot-save-5-0.tmp\ta.png\t.pilot-save-5-1.tmp\n"
          "remove\t\tpilot.txt\t\t.pilot-save-5-2.tmp\nend\n");
  const auto before = fixtures::Tree(dir.path());
  const std::string script = Quote(p + "/pilot.spt");

  ToolRun check = RunTool("check --json " + script);
  EXPECT_EQ(check.status, 1);
  Json problems = Problems(check);
  ASSERT_EQ(problems.size(), 1) << check.out;
  EXPECT_EQ(Str(problems[0], "kind"), "save-interrupted");
  EXPECT_NE(Str(problems[0], "text").find(p + " holds the journal of a save that did not finish"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(fixtures::Tree(dir.path()), before);

  for (const std::string& command :
       {"dump " + script, "render " + script + " --picture 0 -o " + Quote(dir / "out.png")}) {
    SCOPED_TRACE(command);
    ToolRun run = RunTool(command);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("pilot-tool: " + p + " holds the journal of a save that did not finish"),
              std::string::npos)
        << run.err;
    auto after = fixtures::Tree(dir.path());
    after.erase("out.png");
    EXPECT_EQ(after, before);
  }
}
#endif

}  // namespace
