#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/file_handle.h"
#include "files/file_set.h"
#include "files/folder_ops.h"
#include "files/path_lookup.h"
#include "tests/common/test_files.h"

namespace {

class FileAccess : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    EXPECT_TRUE(fixtures::WriteFile(path, bytes));
    return path;
  }
  const fixtures::TempDir folder_;
  const std::string dir_ = folder_.path();
};

TEST_F(FileAccess, LoadsWholeFilesAndReloadReplacesTheBlock) {
  FileImage image;
  ASSERT_TRUE(image.Load(Write("a.bin", std::string("abc\0def", 7))));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), image.size()),
            std::string("abc\0def", 7));
  ASSERT_TRUE(image.Load(Write("b.bin", "xy")));
  EXPECT_EQ(image.size(), 2u);
  EXPECT_EQ(image.data()[1], 'y');
  // The copy of a slot file keeps these bits, read from the file that was read.
  ASSERT_EQ(::chmod((dir_ + "/b.bin").c_str(), 0751), 0);
  ASSERT_TRUE(image.Load(dir_ + "/b.bin"));
  EXPECT_EQ(image.mode(), 0751u);
}

TEST_F(FileAccess, EmptyAndMissingFiles) {
  FileImage image;
  ASSERT_TRUE(image.Load(Write("empty", "")));
  EXPECT_EQ(image.size(), 0u);
  EXPECT_EQ(image.data(), nullptr);

  ASSERT_TRUE(image.Load(Write("full", "data")));
  EXPECT_FALSE(image.Load(dir_ + "/missing"));
  EXPECT_EQ(image.size(), 0u);
  EXPECT_EQ(image.data(), nullptr);
  EXPECT_FALSE(image.Load(dir_));  // a folder is not a file
}

TEST_F(FileAccess, ShortReadIsAFailure) {
  // sysfs files report a size of a page but hold far fewer bytes: a real short read.
  const char* candidates[] = {"/sys/kernel/mm/transparent_hugepage/enabled",
                              "/sys/devices/system/cpu/online", "/sys/kernel/profiling"};
  for (const char* path : candidates) {
    struct stat st;
    if (stat(path, &st) != 0 || st.st_size < 64) continue;
    FileImage image;
    EXPECT_FALSE(image.Load(path)) << path;
    EXPECT_EQ(image.data(), nullptr);
    return;
  }
  GTEST_SKIP() << "no file that reads short on this machine";
}

// Readers share a file; one that another program holds alone (as Windows' sharing modes do,
// here an exclusive advisory lock) is refused at once, never waited for.
TEST_F(FileAccess, ReadersShareButNotWithAnExclusiveHolder) {
  std::string path = Write("shared.bin", "keep me");
  FileHandle a, b;
  ASSERT_TRUE(a.OpenRead(path));
  ASSERT_TRUE(b.OpenRead(path));
  a.Close();
  b.Close();
  const int holder = ::open(path.c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  FileHandle refused;
  EXPECT_FALSE(refused.OpenRead(path));
  EXPECT_EQ(refused.Failure(), "in use by another program");
  ::close(holder);
  EXPECT_TRUE(refused.OpenRead(path));
}

TEST_F(FileAccess, BackslashPathsAndJapaneseNames) {
  ASSERT_EQ(mkdir((dir_ + "/ソ").c_str(), 0755), 0);
  Write("ソ/表.txt", "x");
  FileImage image;
  EXPECT_TRUE(image.Load(dir_ + "\\\x83\x5c\\\x95\x5c.txt"));
  EXPECT_EQ(image.size(), 1u);
}

// Nothing but a regular file is read, and refusing never waits: a FIFO without a writer
// would block a plain open for ever.
TEST_F(FileAccess, OnlyRegularFilesAreReadAndNeverWaitedFor) {
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
  const std::string socketPath = dir_ + "/socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const std::string cases[] = {dir_ + "/fifo", dir_ + "/folder", "/dev/zero", socketPath};
  for (const std::string& path : cases) {
    alarm(10);  // a blocking open must fail the test, not hang it
    const auto start = std::chrono::steady_clock::now();
    FileImage image;
    EXPECT_FALSE(image.Load(path)) << path;
    EXPECT_EQ(image.data(), nullptr);
    EXPECT_FALSE(image.Failure().empty()) << path;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path;
    alarm(0);
  }
  ::close(listener);
}

TEST_F(FileAccess, FailuresKeepTheirReason) {
  FileImage image;
  EXPECT_FALSE(image.Load(dir_ + "/missing"));
  EXPECT_EQ(image.Failure(), std::strerror(ENOENT));
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0644), 0);
  EXPECT_FALSE(image.Load(dir_ + "/fifo"));
  EXPECT_EQ(image.Failure(), "not a regular file");
  EXPECT_FALSE(image.Load(std::string("\x81", 1)));  // a lone lead byte names nothing
  EXPECT_EQ(image.Failure(), "the name is not code page 932 text");
  EXPECT_TRUE(image.Load(Write("good", "x")));
  EXPECT_EQ(image.Failure(), "");
}

// A size that does not fit in 32 bits must not be cut to its low bits (4 GiB + 100 bytes would
// read as a 100-byte file). The file is sparse, so the test needs no disk space.
// An immutable file (chattr +i) cannot be renamed over: a save that would replace it is
// refused before anything changes, with the system's reason. Setting the flag needs the
// capability and a file system that has it.
TEST_F(FileAccess, AnImmutableFileRefusesTheSaveBeforeAnythingChanges) {
  Write("a.png", "old");
  Write("b.png", "old");
  struct Immutable {
    int fd;
    bool set = false;
    explicit Immutable(const std::string& path) : fd(::open(path.c_str(), O_RDONLY)) {
      int flags = 0;
      if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return;
      flags |= FS_IMMUTABLE_FL;
      set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~Immutable() {
      int flags = 0;
      if (set && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    }
  } immutable(dir_ + "/b.png");
  if (!immutable.set) GTEST_SKIP() << "no immutable files here";
  FolderOps& ops = FolderOps::Native();
  FolderHandle folder;
  ASSERT_TRUE(ops.OpenFolder(dir_, folder, nullptr));
  std::string reason;
  EXPECT_TRUE(ops.CanReplace(folder, "a.png", &reason));
  EXPECT_FALSE(ops.CanReplace(folder, "b.png", &reason));
  EXPECT_EQ(reason, std::strerror(EPERM));

  FileSet files(ops, folder);
  files.Write(FileSet::kRoot, "a.png", "a.png", std::string("new"));
  files.Write(FileSet::kRoot, "b.png", "b.png", std::string("new"));
  const std::vector<FileSet::Failure> failures = files.Commit();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].name, "b.png");
  EXPECT_EQ(failures[0].effect, FileSet::Failure::Effect::InUse);
  std::string bytes;
  EXPECT_TRUE(ops.ReadSmallFile(folder, "a.png", 16, bytes));
  EXPECT_EQ(bytes, "old");
  EXPECT_EQ(ops.ListFolder(folder).size(), 2u);
}

TEST_F(FileAccess, FilesOf4GiBOrMoreAreUnreadable) {
  const std::string path = Write("huge.png", "");
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, (off_t{1} << 32) + 100), 0);
  ::close(fd);
  FileImage image;
  EXPECT_FALSE(image.Load(path));
  EXPECT_EQ(image.size(), 0u);
  EXPECT_EQ(image.data(), nullptr);
  EXPECT_EQ(image.Failure(), "4 GiB or larger");
}

class PathLookup : public FileAccess {
 protected:
  std::string Find(const std::string& path) { return FindPathIgnoringCase(dir_ + "/" + path); }
  std::string At(const std::string& path) { return dir_ + "/" + path; }
};

TEST_F(PathLookup, ExactNameWins) {
  ASSERT_EQ(mkdir(At("pic").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(At("PIC").c_str(), 0755), 0);
  Write("pic/a.png", "lower");
  Write("PIC/A.png", "upper");
  Write("PIC/a.png", "mixed");
  EXPECT_EQ(Find("pic/a.png"), At("pic/a.png"));
  EXPECT_EQ(Find("PIC/a.png"), At("PIC/a.png"));
  // Folder by folder: PIC exists exactly, so A.PNG is looked up in it.
  EXPECT_EQ(Find("PIC/A.PNG"), At("PIC/A.png"));
}

TEST_F(PathLookup, OneCaseOnlyMatchIsFoundFolderByFolder) {
  ASSERT_EQ(mkdir(At("pic").c_str(), 0755), 0);
  Write("pic/base.png", "x");
  // As a script written on Windows says it, with a backslash.
  EXPECT_EQ(FindPathIgnoringCase(dir_ + "\\Pic\\Base.PNG"), At("pic/base.png"));
  EXPECT_EQ(Find("PIC/BASE.png"), At("pic/base.png"));
  ASSERT_EQ(mkdir(At("\xE3\x82\xBD").c_str(), 0755), 0);  // a folder named ソ (0x83 0x5C)
  Write("\xE3\x82\xBD/Face.png", "x");
  EXPECT_EQ(Find("\x83\x5C/face.PNG"), dir_ + "/\x83\x5C/Face.png");
}

TEST_F(PathLookup, SeveralCaseOnlyMatchesGiveTheFirstInByteOrder) {
  Write("a.PNG", "1");
  Write("A.png", "2");
  Write("A.PNG", "3");
  EXPECT_EQ(Find("a.png"), At("A.PNG"));
}

TEST_F(PathLookup, NoMatchLeavesThePathAsItWas) {
  Write("a.png", "x");
  EXPECT_EQ(Find("a"), dir_ + "/a");  // never a name with something added
  EXPECT_EQ(Find("pic/a.png"), dir_ + "/pic/a.png");
  EXPECT_EQ(FindPathIgnoringCase("b.png"), "b.png");
}

}  // namespace
