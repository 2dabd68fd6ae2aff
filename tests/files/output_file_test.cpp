// OutputFile: a target replaced whole or left as it was, and targets that are no regular file
// refused without being opened.
#include "files/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every test works in a directory of its own, so the whole listing from Names() can be compared
// and a temporary file left behind shows up as an extra name.
class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/output_file_XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // A directory iterator gives no fixed order; sorting lets the tests compare with a written-out
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_;
};

TEST_F(Output, ANewFileAndAReplacedOneHoldTheWholeBytes) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier);
    const std::string target = Path("shot.png");
    // The earlier text is longer than "new", so a target overwritten in place without being cut
    // would keep a tail that Bytes() shows. The unnamed stream closes at the end of the statement,
    // before the write under test.
    if (earlier) std::ofstream(target) << "an earlier, longer picture";
    std::string reason;
    ASSERT_TRUE(WriteOutputFile(target, "new", 3, &reason)) << reason;
    EXPECT_EQ(Bytes(target), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"});
    fs::remove(target);
  }
}

// Until the commit the target is untouched and the bytes sit beside it; without one, nothing
// of them stays.
TEST_F(Output, UncommittedBytesNeverReachTheTarget) {
  const std::string target = Path("a.webm");
  std::ofstream(target) << "good";
  {
    // The block ends this object's life without a commit; the checks after it see what its
    // destructor leaves.
    OutputFile file;
    std::string reason;
    ASSERT_TRUE(file.Begin(target, &reason)) << reason;
    ASSERT_TRUE(file.Write("half", 4, &reason)) << reason;
    EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), fs::path(dir_));
    EXPECT_EQ(fs::path(file.TemporaryPath()).extension(), ".webm");  // for the encoder's choice
    // Read by path while the object still lives, so Write must already have handed the bytes to
    // the system.
    EXPECT_EQ(Bytes(file.TemporaryPath()), "half");
    EXPECT_EQ(Bytes(target), "good");
    EXPECT_EQ(Names().size(), 2u);
  }
  EXPECT_EQ(Bytes(target), "good");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.webm"});
}

TEST_F(Output, WhatIsNoRegularFileIsRefusedAndKept) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
  fs::create_directory(Path("folder"));
  std::ofstream(Path("real")) << "real";
  // A relative link target is resolved from the link's own folder, so this points at the file made
  // just above whatever the working directory is.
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
  // The link leads to a regular file, so this also shows that the refusal did not reach through
  // it.
  EXPECT_EQ(Bytes(Path("real")), "real");
  EXPECT_EQ(Names(), (std::vector<std::string>{"fifo", "folder", "link", "real"}));
}

TEST_F(Output, AFolderThatIsNotThereIsTheSystemsReason) {
  std::string reason;
  EXPECT_FALSE(WriteOutputFile(Path("none/a.png"), "x", 1, &reason));
  // The expected text is asked from the library, because the wording for ENOENT differs between
  // systems.
  EXPECT_EQ(reason, std::generic_category().message(ENOENT));
}

}  // namespace
