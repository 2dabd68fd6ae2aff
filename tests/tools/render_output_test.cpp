// What a render leaves on disk: the whole file or the earlier one, never half a file; a PNG on
// standard output for "-o -"; an output that is no regular file refused without waiting on it.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/common/tool_run.h"
#include "tests/pilot/fixtures.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class RenderOutput : public ::testing::Test {
 protected:
  // One noisy picture (its PNG is kilobytes), and an animation of 3,000 frames (48 s) with it.
  std::string MakePilot() {
    const std::string p = dir / "p";
    fs::create_directories(p + "/pic");
    fs::create_directories(dir / "out");
    EXPECT_TRUE(fixtures::MakePicture(p + "/pic/a.png", 200, 150, 0, true));
    fixtures::WriteFile(p + "/pilot.spt",
                        "LoadPic(0,\tpic/a.png);\r\nAnimation(0)\r\n#3000; ChangePic(0);\r\n");
    return p + "/pilot.spt";
  }
  fixtures::TempDir dir;
};

TEST_F(RenderOutput, DashWritesThePngToStandardOutput) {
  const std::string script = MakePilot(), file = dir / "out/a.png";
  ToolRun toFile = RunTool("render " + Quote(script) + " --picture 0 -o " + Quote(file));
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  ToolRun toOut = RunTool("render " + Quote(script) + " --picture=0 -o -");
  EXPECT_EQ(toOut.status, 0) << toOut.err;
  EXPECT_EQ(toOut.out.rfind("\x89PNG\r\n", 0), 0u);
  EXPECT_TRUE(toOut.out == Bytes(file));
  EXPECT_EQ(fixtures::ListFolder(dir / "out"), std::vector<std::string>{"a.png"});
}

#ifndef _WIN32  // file size limits, FIFOs, links and signals
// A disk that fills up mid-write (a file size limit of one block stands in for it; the
// picture's PNG is kilobytes, the message to the error stream less): the good picture stays as
// it was, no temporary file stays beside it, and the render fails.
TEST_F(RenderOutput, AWriteThatFailsLeavesTheEarlierFile) {
  const std::string script = MakePilot(), shot = dir / "out/shot.png";
  fixtures::WriteFile(shot, "the good picture");
  const std::string render =
      Quote(ToolProgram()) + " render " + Quote(script) + " --picture 0 -o " + Quote(shot);
  ToolRun run = RunToolAt("/bin/sh", "-c " + Quote("trap '' XFSZ; ulimit -f 1; exec " + render));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write " + shot + ": "), std::string::npos) << run.err;
  EXPECT_TRUE(Bytes(shot) == "the good picture");
  EXPECT_EQ(fixtures::ListFolder(dir / "out"), std::vector<std::string>{"shot.png"});
}
#endif

#ifndef _WIN32  // file size limits, FIFOs, links and signals
// Refused before anything is drawn: nothing waits on a FIFO, nothing replaces a folder or a
// link. A hang would end in timeout's status 124.
TEST_F(RenderOutput, AnOutputThatIsNoRegularFileIsRefused) {
  const std::string script = MakePilot();
  const std::string fifo = dir / "out/fifo.png", folder = dir / "out/folder.png",
                    link = dir / "out/link.png", video = dir / "out/fifo.webm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(video.c_str(), 0644), 0);
  fs::create_directories(folder);
  fs::create_symlink("elsewhere.png", link);
  for (const std::string& out : {fifo, folder, link}) {
    ToolRun run = RunToolAt("timeout", "20 " + Quote(ToolProgram()) + " render " + Quote(script) +
                                           " --picture 0 -o " + Quote(out));
    EXPECT_EQ(run.status, 1) << out;
    EXPECT_EQ(run.err, "pilot-tool: cannot write " + out + ": not a regular file\n");
  }
  ToolRun run = RunToolAt("timeout", "20 " + Quote(ToolProgram()) + " render " + Quote(script) +
                                         " --animation 0 -o " + Quote(video));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "pilot-tool: cannot write " + video + ": not a regular file\n");
  EXPECT_EQ(fixtures::ListFolder(dir / "out"),
            (std::vector<std::string>{"fifo.png", "fifo.webm", "folder.png", "link.png"}));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
}
#endif

#ifndef _WIN32  // file size limits, FIFOs, links and signals
// Ctrl+C during a video render: the earlier video stays, the half-made one is removed, and the
// program ends by the signal, as an interrupted program does.
TEST_F(RenderOutput, AnInterruptedVideoLeavesTheEarlierFile) {
  const std::string script = MakePilot(), video = dir / "out/a.webm";
  fixtures::WriteFile(video, "the good video");
  const std::string program = ToolProgram();
  std::vector<std::string> words = {program, "render", script, "--animation", "0", "-o", video};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  // Until the temporary video has frames in it.
  bool writing = false;
  for (int i = 0; i < 600 && !writing; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const auto& entry : fs::directory_iterator(dir / "out"))
      writing |= entry.path().filename() != "a.webm" && entry.file_size() > 0;
  }
  EXPECT_TRUE(writing);
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(Bytes(video) == "the good video");
  EXPECT_EQ(fixtures::ListFolder(dir / "out"), std::vector<std::string>{"a.webm"});
}
#endif

}  // namespace
