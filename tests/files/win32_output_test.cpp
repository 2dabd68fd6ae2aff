// The Windows side of the file layer's outputs and stamps: a target replaced whole or kept,
// what is no file on a disk refused, stamps that change with the file, and native paths split
// as Windows separates them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_stamp.h"
#include "files/output_file.h"
#include "files/path.h"
#include "tests/common/test_files.h"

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

class Win32Output : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    wide_ = fixtures::FromUtf8(scratch_.path()).make_preferred().wstring();
    dir_ = Utf8(wide_);
  }
  std::string Path(const std::string& name) const { return dir_ + "\\" + name; }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((wide_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(Utf8(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }

  const fixtures::TempDir scratch_;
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

// A process of this test program, held suspended; ended on demand. Its handle is kept, so
// that its number stays its own after it ended.
class Suspended {
 public:
  Suspended() {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                         nullptr, &startup, &process_))
      ::CloseHandle(process_.hThread);
  }
  ~Suspended() {
    End();
    if (process_.hProcess) ::CloseHandle(process_.hProcess);
  }
  unsigned long Id() const { return process_.dwProcessId; }
  void End() {
    if (!process_.hProcess) return;
    ::TerminateProcess(process_.hProcess, 1);
    ::WaitForSingleObject(process_.hProcess, INFINITE);
  }

 private:
  PROCESS_INFORMATION process_ = {};
};

// What a killed render left of the target goes at the next output of it; what a render that
// still runs writes, other targets' temporaries and folders stay.
TEST_F(Win32Output, WhatAnEndedWriterLeftOfTheTargetIsRemovedByTheNext) {
  Suspended ended, running;
  ASSERT_NE(ended.Id(), 0u);
  ASSERT_NE(running.Id(), 0u);
  ended.End();
  const std::string target = Path("shot.png");
  auto name = [](const std::string& path) { return SplitNativePath(path).name; };
  const std::string left = name(TemporaryOutputName(target, ended.Id(), 0));
  const std::string live = name(TemporaryOutputName(target, running.Id(), 0));
  const std::string other = name(TemporaryOutputName(Path("b.png"), ended.Id(), 0));
  const std::string folder = name(TemporaryOutputName(target, ended.Id(), 1));
  for (const std::string& file : {left, live, other}) std::ofstream(Path(file)) << "half";
  ::SetFileAttributesW((wide_ + L"\\" + std::wstring(left.begin(), left.end())).c_str(),
                       FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(::CreateDirectoryW(
      (wide_ + L"\\" + std::wstring(folder.begin(), folder.end())).c_str(), nullptr));
  std::string reason;
  ASSERT_TRUE(WriteOutputFile(target, "new", 3, &reason)) << reason;
  std::vector<std::string> kept{live, other, folder, "shot.png"};
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, kept);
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

// What the editor's watch of a pilot's files sees where the time alone would say nothing:
// a size changed in place with the time set back, and a file of the same size and time
// renamed over the old one.
TEST_F(Win32Output, StampsSeeChangesThatKeepTheTime) {
  const std::string path = Path("base.png");
  const std::wstring wide = wide_ + L"\\base.png";
  auto timeOf = [](const std::wstring& file) {
    FILETIME written{};
    HANDLE handle = ::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ::GetFileTime(handle, nullptr, nullptr, &written);
    ::CloseHandle(handle);
    return written;
  };
  auto setTime = [](const std::wstring& file, const FILETIME& written) {
    HANDLE handle = ::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(::SetFileTime(handle, nullptr, nullptr, &written));
    ::CloseHandle(handle);
  };
  std::string reason;
  ASSERT_TRUE(WriteOutputFile(path, "abcd", 4, &reason)) << reason;
  const FileStamp first = StampAtPath(path);
  const FILETIME time = timeOf(wide);
  std::ofstream(path, std::ios::binary | std::ios::app) << "more";
  setTime(wide, time);
  const FileStamp longer = StampAtPath(path);
  EXPECT_EQ(longer.modifiedNs, first.modifiedNs);
  EXPECT_NE(longer, first);

  const std::wstring written = wide_ + L"\\new.png";
  std::ofstream(Path("new.png"), std::ios::binary) << "wxyzmore";
  setTime(written, time);
  ASSERT_TRUE(::MoveFileExW(written.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING));
  const FileStamp renamed = StampAtPath(path);
  EXPECT_EQ(renamed.size, longer.size);
  EXPECT_EQ(renamed.modifiedNs, longer.modifiedNs);
  EXPECT_NE(renamed, longer);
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
