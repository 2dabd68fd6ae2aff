// pilot-tool on real pilot folders: pictures made with libpng and libjpeg, clips with
// libvorbisenc.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/common/tool_run.h"
#include "tests/pilot/pilot_test.h"

namespace {

using Json = nlohmann::json;

// Passing false turns exceptions off, so text that is not JSON comes back as a discarded value.
// That value is no object, which lets a caller's is_object() check fail with the tool's output
// printed instead of the test dying on a throw.
Json Parsed(const std::string& text) { return Json::parse(text, nullptr, false); }

// The tests build a pilot folder inside the temporary folder, run the tool on it and compare exit
// status, output and files. The statuses they expect are 0 for success, 1 for a save that is
// refused or fails, and 2 for an argument that is missing or cannot be used.
class PilotToolTest : public PilotTest {
 protected:
  // A pilot folder in UTF-8 on disk: two good pictures, one that is no picture, one missing,
  // a stereo and a mono clip, a damaged clip, a name and one message.
  std::string MakePilotFolder() {
    const std::string p = dir / "source";
    std::filesystem::create_directories(p + "/pic");
    std::filesystem::create_directories(p + "/ogg");
    EXPECT_TRUE(fixtures::MakePicture(p + "/pic/base.png", 300, 200));
    // In code page 932 the second byte of "ー" is 0x5B, the same as "[", which ends a token in the
    // script. The name therefore arrives whole only if double-byte characters are read as units.
    EXPECT_TRUE(fixtures::MakePicture(p + "/pic/顔ー.jpg", 64, 32, 1));
    fixtures::WriteFile(p + "/pic/broken.png", "not a picture");
    EXPECT_TRUE(fixtures::MakeOgg(p + "/ogg/stereo.ogg", 2, 44100, 0.5));
    EXPECT_TRUE(fixtures::MakeOgg(p + "/ogg/mono.ogg", 1, 22050, 0.25, 1));
    fixtures::WriteFile(p + "/ogg/damaged.ogg", "OggS but not really");
    // On disk the names are UTF-8, but the script's text must be code page 932, hence L(). The
    // numbers probe the edges: a wait of 70000 does not fit 16 bits, -5 and -2 are negative, and
    // animation 12 lies past the ten that exist.
    fixtures::WriteFile(
        p + "/pilot.spt",
        "LoadPic(0,\tpic/base.png);\r\nLoadPic(1,\tpic/" + L("顔ー") +
            ".jpg);\r\nLoadPic(2,\tpic/broken.png);\r\nLoadPic(3,\tpic/gone.png);\r\n"
            "LoadOgg(10,\togg/stereo.ogg);\r\nLoadOgg(11,\togg/mono.ogg);\r\n"
            "LoadOgg(12,\togg/damaged.ogg);\r\n"
            "Animation(1)\r\n#70000; ChangePic(1);PlayOgg(10);\r\n#-5; ChangePic(-2);\r\n"
            "Animation(12)\r\n");
    fixtures::WriteFile(p + "/pilot.txt", L("テスト機"));
    fixtures::WriteFile(p + "/3.txt", L("行\r\n二"));
    return p;
  }
};

TEST_F(PilotToolTest, DumpShowsWhatTheEditorHoldsAfterOpening) {
  const std::string p = MakePilotFolder();
  ToolRun run = RunTool("dump " + Quote(p + "/pilot.spt"));
  ASSERT_EQ(run.status, 0) << run.out;
  Json dump = Parsed(run.out);
  ASSERT_TRUE(dump.is_object()) << run.out;

  EXPECT_EQ(dump["name"], "テスト機");
  Json messages = dump["messages"];
  // There are ten entries whatever the folder holds: 3.txt fills entry 3, and a message without a
  // file is an empty string.
  ASSERT_EQ(messages.size(), 10u);
  EXPECT_EQ(messages[3], "行\r\n二");
  EXPECT_EQ(messages[0], "");

  Json pictures = dump["pictures"];
  // Just the slots that name a file are listed, so four entries come back rather than fifty.
  ASSERT_EQ(pictures.size(), 4u);
  struct Picture {
    int slot;
    std::string name;
    // True when the file's bytes were read, whether or not they decode: broken.png has data but a
    // size of 0 x 0, while gone.png keeps its name and has no data.
    bool hasData;
    int width, height;
  } expectedPictures[] = {{0, "base.png", true, 300, 200},
                          {1, "顔ー.jpg", true, 64, 32},
                          {2, "broken.png", true, 0, 0},
                          {3, "gone.png", false, 0, 0}};
  for (size_t i = 0; i < 4; ++i) {
    Json o = pictures[i];
    const Picture& e = expectedPictures[i];
    EXPECT_EQ(o["slot"], e.slot);
    EXPECT_EQ(o["fileName"], e.name);
    EXPECT_EQ(o["hasData"], e.hasData);
    EXPECT_EQ(o["width"], e.width) << i;
    EXPECT_EQ(o["height"], e.height) << i;
  }
  EXPECT_EQ(pictures[0]["fileSize"],
            std::filesystem::file_size(fixtures::FromUtf8(p) / "pic/base.png"));
  EXPECT_EQ(pictures[3]["fileSize"], 0);

  Json sounds = dump["sounds"];
  ASSERT_EQ(sounds.size(), 3u);
  struct Sound {
    int slot, channels, rate, pcmBytes;
  } expectedSounds[] = {{10, 2, 44100, 22050 * 4}, {11, 1, 22050, 5512 * 2}, {12, 0, 0, 0}};
  for (size_t i = 0; i < 3; ++i) {
    Json o = sounds[i];
    const Sound& e = expectedSounds[i];
    EXPECT_EQ(o["slot"], e.slot);
    EXPECT_EQ(o["hasData"], true);
    EXPECT_EQ(o["channels"], e.channels) << i;
    EXPECT_EQ(o["rate"], e.rate) << i;
    EXPECT_EQ(o["pcmBytes"], e.pcmBytes) << i;
  }

  Json animations = dump["animations"];
  ASSERT_EQ(animations.size(), 10u);
  Json one = animations[1];
  ASSERT_EQ(one.size(), 2u);
  // The wait keeps its low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(one[0], (Json{{"wait", 4464}, {"pic", 1}, {"sound", 10}}));
  // Negative values keep their sign, and a step without PlayOgg reports sound -1.
  EXPECT_EQ(one[1], (Json{{"wait", -5}, {"pic", -2}, {"sound", -1}}));
  // An animation the script never mentions still holds one step.
  EXPECT_EQ(animations[0].size(), 1u);

  Json shown = dump["messagesShown"];
  // The one message comes from Animation(12); neither the missing picture nor the undecodable
  // files add another.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (Json{{"text", "不正なAnimeNo"}, {"caption", ""}}));
}

TEST_F(PilotToolTest, MissingScriptExitsWithTwo) {
  ToolRun run = RunTool("dump " + Quote(dir / "none/pilot.spt"));
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.out.empty());
  // Leaving out the path ends with the same status as a script that is not there.
  EXPECT_EQ(RunTool("dump").status, 2);
}

#ifndef _WIN32  // FIFOs, and names that hold a backslash
// After the fixed message, standard error says why the script could not be read.
TEST_F(PilotToolTest, UnreadableScriptNamesTheReason) {
  std::filesystem::create_directories(dir / "p");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the tool
  // has to report the file's type without blocking on it.
  ASSERT_EQ(::mkfifo((dir / "p/fifo.spt").c_str(), 0644), 0);
  const struct {
    std::string script, reason;
  } cases[] = {
      {dir / "p/missing.spt", std::strerror(ENOENT)},
      {dir / "p/fifo.spt", "not a regular file"},
      {dir / "p", std::strerror(EISDIR)},
      {dir / "none/pilot.spt", "its folder cannot be entered"},
  };
  for (const auto& c : cases) {
    ToolRun run = RunTool("dump " + Quote(c.script));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "pilot-tool: cannot open the script " + c.script + ": " + c.reason + "\n");
  }
}
#endif

#ifndef _WIN32  // FIFOs, and names that hold a backslash
// A path whose code page 932 form names another file is refused, by every command that takes
// one: "¥" would become the byte 0x5C, a folder separator, and a backslash that unpackers of
// Windows archives leave inside a folder name is one; neither may read x/y/pilot.spt.
TEST_F(PilotToolTest, ArgumentThatCodePage932CannotHoldExactlyIsRefused) {
  std::filesystem::create_directories(dir / "x/y");
  fixtures::WriteFile(dir / "x/y/pilot.spt", "Animation(1)#5;");
  // The two folders carry different pilot names, so a save that read the wrong one would show by
  // creating a folder called "Other".
  fixtures::WriteFile(dir / "x/y/pilot.txt", "Other");
  std::filesystem::create_directories(dir / "x\\y");
  fixtures::WriteFile(dir / "x\\y/pilot.spt", "Animation(1)#7;");
  fixtures::WriteFile(dir / "x\\y/pilot.txt", "Meant");
  // Shows that x/y/pilot.spt itself opens, so the refusals below come from the spelling of the
  // argument.
  ASSERT_EQ(RunTool("dump " + Quote(dir / "x/y/pilot.spt")).status, 0);
  std::filesystem::create_directories(dir / "out");

  for (const std::string& folder : {dir / "x¥y", dir / "x\\y"}) {
    const std::string script = folder + "/pilot.spt";
    const struct {
      std::string arguments, refused;
    } cases[] = {
        {"dump " + Quote(script), script},
        {"check " + Quote(script), script},
        {"save " + Quote(script) + " " + Quote(dir / "out"), script},
        {"save " + Quote(dir / "x/y/pilot.spt") + " " + Quote(folder), folder},
    };
    for (const auto& c : cases) {
      ToolRun run = RunTool(c.arguments);
      EXPECT_EQ(run.status, 2) << c.arguments;
      EXPECT_EQ(run.out, "") << c.arguments;
      EXPECT_EQ(run.err, "pilot-tool: " + c.refused + ": not representable in code page 932\n")
          << c.arguments;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
  EXPECT_FALSE(std::filesystem::exists(dir / "x/y/Other"));
  EXPECT_FALSE(std::filesystem::exists(dir / "x\\y/Other"));
}
#endif

// The editor shows a repeated message once per open; the tool lists every one.
TEST_F(PilotToolTest, DumpListsEveryMessageShown) {
  std::string script;
  // Ten is the first number past the last animation, 9, so each line brings up one message.
  for (int i = 0; i < 300; ++i) script += "Animation(10)\r\n";
  fixtures::WriteFile(dir / "pilot.spt", script);
  ToolRun run = RunTool("dump " + Quote(dir / "pilot.spt"));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Parsed(run.out)["messagesShown"].size(), 300u);
}

TEST_F(PilotToolTest, SaveWritesThePilotFolderAsTheEditorWould) {
  const std::string p = MakePilotFolder();
  const std::string parent = dir / "out";
  std::filesystem::create_directories(parent);
  // The slot of a missing file would be dropped: the save is refused, naming it.
  ToolRun refused = RunTool("save " + Quote(p + "/pilot.spt") + " " + Quote(parent));
  // gone.png has a name but no bytes. The pictures and clip that merely fail to decode do have
  // bytes, and do not stand in the way of a save.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out,
            "読み込めなかったファイルは保存できません。ファイルを選び直すか、スロットを空にしてく"
            "ださい\n画像データ [03] gone.png\n");
  EXPECT_TRUE(fixtures::ListFolder(parent).empty());

  ASSERT_TRUE(fixtures::MakePicture(p + "/pic/gone.png", 8, 8));
  ToolRun run = RunTool("save " + Quote(p + "/pilot.spt") + " " + Quote(parent));
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string saved = parent + "/テスト機";
  // Files are copied byte for byte, not encoded again.
  EXPECT_EQ(fixtures::ReadFile(saved + "/pic/base.png"), fixtures::ReadFile(p + "/pic/base.png"));
  EXPECT_EQ(fixtures::ReadFile(saved + "/pic/顔ー.jpg"), fixtures::ReadFile(p + "/pic/顔ー.jpg"));
  EXPECT_EQ(fixtures::ReadFile(saved + "/pic/gone.png"), fixtures::ReadFile(p + "/pic/gone.png"));
  EXPECT_EQ(fixtures::ReadFile(saved + "/ogg/mono.ogg"), fixtures::ReadFile(p + "/ogg/mono.ogg"));
  EXPECT_EQ(fixtures::ReadFile(saved + "/3.txt"), L("行\r\n二"));

  // the saved folder opens to the same pilot
  ToolRun first = RunTool("dump " + Quote(p + "/pilot.spt"));
  ToolRun second = RunTool("dump " + Quote(saved + "/pilot.spt"));
  Json a = Parsed(first.out);
  Json b = Parsed(second.out);
  EXPECT_EQ(a["animations"], b["animations"]);
  EXPECT_EQ(a["messages"], b["messages"]);
  EXPECT_EQ(a["pictures"], b["pictures"]);
  EXPECT_EQ(a["sounds"], b["sounds"]);
}

TEST_F(PilotToolTest, RefusedOrFailedSaveExitsWithOne) {
  const std::string p = dir / "twins";
  std::filesystem::create_directories(p + "/a");
  std::filesystem::create_directories(p + "/b");
  fixtures::WriteFile(p + "/a/x.png", "one");
  fixtures::WriteFile(p + "/b/x.png", "two");
  // Both pictures would be saved as pic/x.png, and their contents differ, so one would overwrite
  // the other.
  fixtures::WriteFile(p + "/pilot.spt", "LoadPic(0,\ta/x.png);LoadPic(1,\tb/x.png);");
  fixtures::WriteFile(p + "/pilot.txt", "T");
  const std::string parent = dir / "out";
  std::filesystem::create_directories(parent);
  ToolRun run = RunTool("save " + Quote(p + "/pilot.spt") + " " + Quote(parent));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "同じ名前の異なるファイルがあります\nx.png\n");
  EXPECT_TRUE(fixtures::ListFolder(parent).empty());

  // The script still names the twins, yet the missing name is the sole complaint.
  std::filesystem::remove(p + "/pilot.txt");
  run = RunTool("save " + Quote(p + "/pilot.spt") + " " + Quote(parent));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "パイロット名を入力してください\n");

  fixtures::WriteFile(p + "/pilot.spt", "LoadPic(0,\ta/x.png);");
  fixtures::WriteFile(p + "/pilot.txt", "T");
  // A folder that is not empty takes the place of the script, so the save fails on that file
  // although the picture could be written.
  std::filesystem::create_directories(parent + "/T/pilot.spt/x");
  run = RunTool("save " + Quote(p + "/pilot.spt") + " " + Quote(parent));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "保存できなかったファイルがあります\npilot.spt\n");
  EXPECT_EQ(run.err, "pilot-tool: pilot.spt: a folder has this name\n");
  EXPECT_FALSE(fixtures::Exists(parent + "/T/pic/x.png"));  // all or nothing
}

TEST_F(PilotToolTest, RelativeParentIsTakenFromWhereTheToolStarted) {
  const std::string p = dir / "src";
  std::filesystem::create_directories(p);
  fixtures::WriteFile(p + "/pilot.spt", "Animation(0)\r\n#5;\r\n");
  fixtures::WriteFile(p + "/pilot.txt", "R");
  std::filesystem::create_directories(dir / "out");
  // The second argument is the folder the tool starts in. If "out" were resolved after entering
  // the script's folder, it would mean src/out.
  ToolRun run = RunTool("save src/pilot.spt out", dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(fixtures::Exists(dir / "out/R/pilot.spt"));
  EXPECT_FALSE(fixtures::Exists(p + "/out"));
}

}  // namespace
