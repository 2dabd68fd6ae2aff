// The Windows side of the file layer's outputs and stamps: a target replaced whole or kept,
// what is no file on a disk refused, stamps that change with the file, and native paths split
// as Windows separates them.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_stamp.h"
#include "files/output_file.h"
#include "files/path.h"

namespace {

// The first call, given -1 as the length, returns the size with the closing null counted, and the
// second fills it in. For L"ab" the size is 3, and pop_back drops the null to leave "ab".
std::string Utf8(const std::wstring& wide) {
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.pop_back();
  return out;
}

// Each test gets a new folder under the system's temporary one, named from the process id and the
// tick count. The path is kept twice: wide for direct Windows calls, and UTF-8 for the functions
// under test.
class Win32Output : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    wide_ = std::wstring(temp) + L"pilot-output-" + std::to_wstring(::GetCurrentProcessId()) +
            L"-" + std::to_wstring(::GetTickCount64());
    ASSERT_TRUE(::CreateDirectoryW(wide_.c_str(), nullptr));
    dir_ = Utf8(wide_);
  }
  void TearDown() override {
    // pFrom is a list of names ended by an empty one, so the path needs two nulls: the one added
    // here and the one c_str() supplies.
    std::wstring from = wide_ + L'\0';
    SHFILEOPSTRUCTW remove = {};
    remove.wFunc = FO_DELETE;
    remove.pFrom = from.c_str();
    // Without this flag a failed or doubtful delete could open a dialog and hold up the run.
    remove.fFlags = FOF_NO_UI;
    ::SHFileOperationW(&remove);
  }
  std::string Path(const std::string& name) const { return dir_ + "\\" + name; }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The names come in the order the system finds them, unsorted, which is enough while a test
  // expects a single name.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((wide_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      // The pattern "*" also finds the folder itself and its parent, which are no files of the
      // test.
      if (name != L"." && name != L"..") names.push_back(Utf8(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }

  std::wstring wide_;
  std::string dir_;  // UTF-8, as a command line gives it
};

TEST_F(Win32Output, ATargetIsReplacedWholeOrKept) {
  const std::string target = Path("shot.png");
  std::string reason;
  ASSERT_TRUE(WriteOutputFile(target, "first", 5, &reason)) << reason;
  // The second text is shorter: written over the first in place it would leave "newst".
  ASSERT_TRUE(WriteOutputFile(target, "new", 3, &reason)) << reason;
  EXPECT_EQ(Bytes(target), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"});
  {
    // Written but never committed: the target stays as it was, and nothing is left beside it.
    OutputFile file;
    ASSERT_TRUE(file.Begin(target, &reason)) << reason;
    ASSERT_TRUE(file.Write("cut", 3, &reason)) << reason;
    // The target's own name stands inside the temporary one, after a dot and before a further
    // part.
    EXPECT_NE(file.TemporaryPath().find(".shot.png."), std::string::npos);
    EXPECT_EQ(file.TemporaryPath().substr(file.TemporaryPath().size() - 4), ".png");
  }
  EXPECT_EQ(Bytes(target), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"});
}

TEST_F(Win32Output, WhatIsNoFileOnADiskIsRefused) {
  ASSERT_TRUE(::CreateDirectoryW((wide_ + L"\\folder.png").c_str(), nullptr));
  std::string reason;
  // One target is a folder that exists, the other a device name that Windows knows without any
  // folder; both must give the same reason.
  for (const std::string& target : {Path("folder.png"), std::string("NUL")}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(WriteOutputFile(target, "x", 1, &reason));
    EXPECT_EQ(reason, "not a regular file");
  }
  EXPECT_FALSE(WriteOutputFile(Path("none\\a.png"), "x", 1, &reason));
  // The wording is the system's own, so the test asks only that there is some.
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"folder.png"});
}

TEST_F(Win32Output, StampsChangeWithTheFile) {
  const std::string path = Path("base.png");
  EXPECT_FALSE(StampAtPath(path).present);
  std::string reason;
  ASSERT_TRUE(WriteOutputFile(path, "abc", 3, &reason)) << reason;
  const FileStamp first = StampAtPath(path);
  EXPECT_TRUE(first.present);
  EXPECT_EQ(first.size, 3);
  // Taking a stamp twice without a write between must give equal stamps, or an unchanged file
  // would look changed.
  EXPECT_EQ(StampAtPath(path), first);
  // Renamed into place (a new file under the name), the stamp changes even at the same size.
  ASSERT_TRUE(WriteOutputFile(path, "xyz", 3, &reason)) << reason;
  // Both contents are 3 bytes long, so the size alone could not tell them apart.
  EXPECT_NE(StampAtPath(path), first);
}

// The path is cut at the last separator, of either kind, and the folder keeps the rest as written.
TEST(Win32NativePath, SplitsAsWindowsSeparatesFolders) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // The separator is dropped from the folder except where it is the root: "C:\pilot.spt" gives
  // "C:\", since "C:" alone means the drive's current folder, which is just what "C:pilot.spt"
  // gives.
  const Case cases[] = {
      {"C:\\pilots\\a\\pilot.spt", "C:\\pilots\\a", "pilot.spt"},
      {"C:/pilots/pilot.spt", "C:/pilots", "pilot.spt"},
      {"C:\\pilot.spt", "C:\\", "pilot.spt"},
      {"C:pilot.spt", "C:", "pilot.spt"},
      {"\\pilot.spt", "\\", "pilot.spt"},
      {"a\\b/pilot.spt", "a\\b", "pilot.spt"},
      {"pilot.spt", "", "pilot.spt"},
  };
  for (const Case& c : cases) {
    const NativeSplit split = SplitNativePath(c.path);
    EXPECT_EQ(split.folder, c.folder) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
}

}  // namespace
