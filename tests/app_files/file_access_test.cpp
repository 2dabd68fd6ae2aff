/*
 * Checks FileImage and FileHandle against real files in a temporary folder made and removed around
 * each test. A test writes its input with Write, drives the classes, and judges them by the bytes,
 * the size and the null data pointer left behind. The exclusion tests try an open while other
 * handles are still held, so the place of each Close decides the outcome.
 */
#include "app/files/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class FileAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/file_access_XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir_;
};

TEST_F(FileAccess, LoadsWholeFilesAndReloadReplacesTheBlock) {
  FileImage image;
  // The length 7 is given because a string built from the bare literal would stop at the NUL,
  // after 3 bytes.
  ASSERT_TRUE(image.Load(Write("a.bin", std::string("abc\0def", 7))));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), image.size()),
            std::string("abc\0def", 7));
  ASSERT_TRUE(image.Load(Write("b.bin", "xy")));
  EXPECT_EQ(image.size(), 2u);
  EXPECT_EQ(image.data()[1], 'y');
  EXPECT_EQ(image.cursor, 0u);
}

TEST_F(FileAccess, EmptyAndMissingFiles) {
  FileImage image;
  ASSERT_TRUE(image.Load(Write("empty", "")));
  EXPECT_EQ(image.size(), 0u);
  EXPECT_EQ(image.data(), nullptr);

  ASSERT_TRUE(image.Load(Write("full", "data")));
  // A failed load must also drop the block of the load before it.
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
    // A file that is absent or reports under 64 bytes is passed over; the first that qualifies
    // settles the test.
    if (stat(path, &st) != 0 || st.st_size < 64) continue;
    FileImage image;
    EXPECT_FALSE(image.Load(path)) << path;
    EXPECT_EQ(image.data(), nullptr);
    return;
  }
  GTEST_SKIP() << "no file that reads short on this machine";
}

TEST_F(FileAccess, WriteTruncatesAndIsExclusive) {
  std::string path = Write("out.bin", "old contents");
  FileHandle writer;
  ASSERT_TRUE(writer.OpenWrite(path));
  EXPECT_EQ(writer.Write("new", 3), 3);

  FileHandle second, reader;
  EXPECT_FALSE(second.OpenWrite(path));  // held for writing: no second writer
  EXPECT_FALSE(reader.OpenRead(path));   // nor a reader
  writer.Close();

  FileImage image;
  ASSERT_TRUE(image.Load(path));
  // Without truncation the 3 bytes would leave "new contents" here.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), image.size()), "new");
}

TEST_F(FileAccess, ReadersShareButKeepWritersOut) {
  std::string path = Write("shared.bin", "keep me");
  FileHandle a, b, writer;
  ASSERT_TRUE(a.OpenRead(path));
  ASSERT_TRUE(b.OpenRead(path));
  EXPECT_FALSE(writer.OpenWrite(path));
  a.Close();
  b.Close();
  FileImage image;
  ASSERT_TRUE(image.Load(path));
  EXPECT_EQ(image.size(), 7u);  // the refused writer did not empty it
}

TEST_F(FileAccess, BackslashPathsAndJapaneseNames) {
  ASSERT_EQ(mkdir((dir_ + "/ソ").c_str(), 0755), 0);
  Write("ソ/表.txt", "x");
  FileImage image;
  // In code page 932 the names are 83 5C and 95 5C: their second bytes equal a backslash, so the
  // path has to be split by characters, not bytes.
  EXPECT_TRUE(image.Load(dir_ + "\\\x83\x5c\\\x95\x5c.txt"));
  EXPECT_EQ(image.size(), 1u);
}

}  // namespace
