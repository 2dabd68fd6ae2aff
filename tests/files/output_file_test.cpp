// OutputFile: a target replaced whole or left as it was, and targets that are no regular file
// refused without being opened.
#include "files/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/common/test_files.h"

namespace {

namespace fs = std::filesystem;

class Output : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::string> Names() const { return fixtures::ListFolder(dir_); }
  const fixtures::TempDir folder_;
  const std::string dir_ = folder_.path();
};

TEST_F(Output, ANewFileAndAReplacedOneHoldTheWholeBytes) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier);
    const std::string target = Path("shot.png");
    if (earlier) {
      ASSERT_TRUE(fixtures::WriteFile(target, "an earlier, longer picture"));
    }
    std::string reason;
    ASSERT_TRUE(WriteOutputFile(target, "new", 3, &reason)) << reason;
    EXPECT_EQ(fixtures::ReadFile(target), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"});
    fs::remove(target);
  }
}

// Until the commit the target is untouched and the bytes sit beside it; without one, nothing
// of them stays.
TEST_F(Output, UncommittedBytesNeverReachTheTarget) {
  const std::string target = Path("a.webm");
  ASSERT_TRUE(fixtures::WriteFile(target, "good"));
  {
    OutputFile file;
    std::string reason;
    ASSERT_TRUE(file.Begin(target, &reason)) << reason;
    ASSERT_TRUE(file.Write("half", 4, &reason)) << reason;
    EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), fs::path(dir_));
    EXPECT_EQ(fs::path(file.TemporaryPath()).extension(), ".webm");  // for the encoder's choice
    EXPECT_EQ(fixtures::ReadFile(file.TemporaryPath()), "half");
    EXPECT_EQ(fixtures::ReadFile(target), "good");
    EXPECT_EQ(Names().size(), 2u);
  }
  EXPECT_EQ(fixtures::ReadFile(target), "good");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.webm"});
}

TEST_F(Output, WhatIsNoRegularFileIsRefusedAndKept) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  fs::create_directory(Path("folder"));
  ASSERT_TRUE(fixtures::WriteFile(Path("real"), "real"));
  fs::create_symlink("real", Path("link"));
  for (const char* name : {"fifo", "folder", "link", "/dev/null"}) {
    SCOPED_TRACE(name);
    const std::string target = name[0] == '/' ? name : Path(name);
    OutputFile file;
    std::string reason;
    EXPECT_FALSE(file.Begin(target, &reason));
    EXPECT_EQ(reason, "not a regular file");
  }
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(fixtures::ReadFile(Path("real")), "real");
  EXPECT_EQ(Names(), (std::vector<std::string>{"fifo", "folder", "link", "real"}));
}

TEST_F(Output, AFolderThatIsNotThereIsTheSystemsReason) {
  std::string reason;
  EXPECT_FALSE(WriteOutputFile(Path("none/a.png"), "x", 1, &reason));
  // The expected text is asked from the library, because the wording for ENOENT differs between
  // systems.
  EXPECT_EQ(reason, std::generic_category().message(ENOENT));
}

// Which names are a target's temporaries: every process and attempt of that very target,
// never another target's, nor a name that only looks like one.
TEST(OutputNames, OnlyTheTargetsOwnTemporariesAreKnownAsSuch) {
  const std::string target = "/out/shot.png";
  EXPECT_EQ(TemporaryOutputProcess(target, ".shot.png.4242-7.tmp.png"), 4242ul);
  EXPECT_EQ(TemporaryOutputProcess(target, fs::path(TemporaryOutputName(target, 9, 0)).filename()),
            9ul);
  EXPECT_EQ(TemporaryOutputProcess("/out/noext", ".noext.12-0.tmp"), 12ul);
  for (const char* other :
       {"shot.png", ".shot.png.tmp.png", ".shot.png.-0.tmp.png", ".shot.png.12-.tmp.png",
        ".shot.png.12-0.tmp.jpg", ".shot.png.12-0.tmp.png~", ".shot.png.1x-0.tmp.png",
        ".shot.png.12-0-1.tmp.png", ".xshot.png.12-0.tmp.png",
        "..shot.png.12-0.tmp.png.5-0.tmp.png", ".shot.png.12345678901-0.tmp.png",
        ".Shot.png.12-0.tmp.png"}) {
    EXPECT_FALSE(TemporaryOutputProcess(target, other).has_value()) << other;
  }
}

// A render killed by SIGKILL cannot remove its temporary file: the next output of the same
// target does, and nothing else goes with it (a render of it that still runs, other targets,
// names that only look alike, what is no regular file).
TEST_F(Output, WhatAKilledWriterLeftOfTheTargetIsRemovedByTheNext) {
  const std::string target = Path("shot.png");
  const pid_t killed = ::fork();
  if (killed == 0) {
    OutputFile file;
    if (file.Begin(target, nullptr) && file.Write("half", 4, nullptr)) ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string left = fs::path(TemporaryOutputName(target, killed, 0)).filename();
  ASSERT_EQ(Names(), std::vector<std::string>{left});

  const pid_t gone = killed;  // no process of that number runs any more
  const std::string running = fs::path(TemporaryOutputName(target, ::getppid(), 0)).filename();
  const std::string otherTarget = fs::path(TemporaryOutputName(Path("b.png"), gone, 0)).filename();
  const std::string otherSuffix = ".shot.png." + std::to_string(gone) + "-0.tmp.jpg";
  const std::string aFolder = fs::path(TemporaryOutputName(target, gone, 1)).filename();
  const std::string aLink = fs::path(TemporaryOutputName(target, gone, 2)).filename();
  for (const std::string& name : {running, otherTarget, otherSuffix})
    ASSERT_TRUE(fixtures::WriteFile(Path(name), "kept"));
  fs::create_directory(Path(aFolder));
  fs::create_symlink("shot.png", Path(aLink));

  std::string reason;
  ASSERT_TRUE(WriteOutputFile(target, "new", 3, &reason)) << reason;
  EXPECT_EQ(fixtures::ReadFile(target), "new");
  std::vector<std::string> kept{running, otherTarget, otherSuffix, aFolder, aLink, "shot.png"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(), kept);
}

}  // namespace
