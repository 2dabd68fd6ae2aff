// The Windows side of the file layer: wide paths, regular files only, sharing, the save's
// writes and renames, the folder lock and reparse points.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "files/file_handle.h"
#include "files/file_set.h"
#include "files/folder_lock.h"
#include "files/folder_ops.h"
#include "platform/cp932.h"
#include "platform/wide_text.h"

namespace {

std::wstring Wide(const std::string& cp932) {
  auto utf8 = cp932::ToUtf8(cp932);
  std::wstring wide(utf8->size(), L'\0');
  wide.resize(::MultiByteToWideChar(CP_UTF8, 0, utf8->data(), static_cast<int>(utf8->size()),
                                    wide.data(), static_cast<int>(wide.size())));
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring name = std::wstring(temp) + L"pilot-files-" +
                              std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(::GetTickCount64());
    ASSERT_TRUE(::CreateDirectoryW(name.c_str(), nullptr));
    wide_ = name;
    const int size = ::WideCharToMultiByte(932, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    dir_.resize(static_cast<size_t>(size));
    ::WideCharToMultiByte(932, 0, name.c_str(), -1, dir_.data(), size, nullptr, nullptr);
    dir_.pop_back();
    ASSERT_TRUE(FolderOps::Native().OpenFolder(dir_, folder_, nullptr));
  }
  void TearDown() override {
    folder_.Close();
    std::wstring from = wide_ + L'\0';
    SHFILEOPSTRUCTW remove = {};
    remove.wFunc = FO_DELETE;
    remove.pFrom = from.c_str();
    remove.fFlags = FOF_NO_UI;
    ::SHFileOperationW(&remove);
  }
  std::string Path(const std::string& name) const { return dir_ + "\\" + name; }

  std::string dir_;  // code page 932
  std::wstring wide_;
  FolderHandle folder_;
};

// A save writes under a temporary name and renames over what is there; the Japanese name goes
// to the system as itself, and a backslash path reads it back.
TEST_F(Win32Files, WriteRenameOverAndReadBackJapaneseNames) {
  FolderOps& ops = FolderOps::Native();
  const std::string name = cp932::Literal("表示画像.txt");
  ASSERT_TRUE(ops.WriteNewFile(folder_, name, "old", 3, kNewFileMode, nullptr));
  std::string reason;
  EXPECT_FALSE(ops.WriteNewFile(folder_, name, "x", 1, kNewFileMode, &reason));
  EXPECT_FALSE(reason.empty());
  ASSERT_TRUE(ops.WriteNewFile(folder_, ".tmp", "new bytes", 9, kNewFileMode, nullptr));
  ASSERT_TRUE(ops.Rename(folder_, ".tmp", name, &reason)) << reason;
  EXPECT_EQ(ops.KindOf(folder_, ".tmp"), EntryKind::Missing);
  EXPECT_EQ(::GetFileAttributesW((wide_ + L"\\" + Wide(name)).c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            0u);

  FileImage image;
  ASSERT_TRUE(image.Load(Path(name))) << image.Failure();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), image.size()), "new bytes");
  std::string small;
  ASSERT_TRUE(ops.ReadSmallFile(folder_, name, 64, small));
  EXPECT_EQ(small, "new bytes");
  EXPECT_FALSE(ops.ReadSmallFile(folder_, name, 8, small));
  EXPECT_TRUE(ops.SameFile(folder_, name, name));
  auto listed = ops.ListFolder(folder_);
  EXPECT_EQ(listed, std::vector<std::string>{name});
  EXPECT_TRUE(ops.RemoveFile(folder_, name, nullptr));
  EXPECT_TRUE(ops.RemoveFile(folder_, name, nullptr));  // gone counts as removed
}

// Only files on a disk are read: a folder and a pipe named as a file are refused, and a device
// name is never opened at all (NUL is there in every process; CONIN$ would take the console's
// input, COM1 may wait).
TEST_F(Win32Files, OnlyRegularFilesAreRead) {
  ASSERT_TRUE(::CreateDirectoryW((wide_ + L"\\sub").c_str(), nullptr));
  HANDLE pipe = ::CreateNamedPipeW(L"\\\\.\\pipe\\pilot-files-test", PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  struct Case {
    std::string path;
    const char* failure;
  } cases[] = {
      {Path("sub"), "is a directory"},
      {"\\\\.\\pipe\\pilot-files-test", "not a regular file"},
      {"NUL", "a Windows device name"},
      {Path("NUL"), "a Windows device name"},
      {Path("aux.png"), "a Windows device name"},
      {Path("conin$"), "a Windows device name"},
      {Path("COM1.ogg"), "a Windows device name"},
  };
  for (const Case& c : cases) {
    FileHandle file;
    EXPECT_FALSE(file.OpenRead(c.path)) << c.path;
    EXPECT_EQ(file.Failure(), c.failure) << c.path;
  }
  ::CloseHandle(pipe);
  EXPECT_EQ(KindAtPath(Path("sub")), EntryKind::Folder);
  EXPECT_EQ(KindAtPath("NUL"), EntryKind::Other);
  EXPECT_EQ(KindAtPath(Path("none")), EntryKind::Missing);
}

// A file another program holds for writing alone is not read half-written; readers share.
TEST_F(Win32Files, ReadersShareButNotWithAWriterHoldingTheFile) {
  ASSERT_TRUE(FolderOps::Native().WriteNewFile(folder_, "a.bin", "abc", 3, kNewFileMode, nullptr));
  FileHandle first, second;
  ASSERT_TRUE(first.OpenRead(Path("a.bin")));
  EXPECT_TRUE(second.OpenRead(Path("a.bin"))) << second.Failure();
  first.Close();
  second.Close();
  HANDLE writer = ::CreateFileW((wide_ + L"\\a.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(first.OpenRead(Path("a.bin")));
  EXPECT_EQ(first.Failure(), "in use by another program");
  ::CloseHandle(writer);
}

// The file layer without the pause between tries of a rename, and, when probe is off, without
// the look before the renames (a file taken between the look and its rename).
class NoWaitOps : public FolderOps {
 public:
  bool probe = true;
  int pauses = 0;
  bool CanReplace(const FolderHandle& folder, const std::string& name,
                  std::string* reason) override {
    return !probe || FolderOps::CanReplace(folder, name, reason);
  }
  void PauseBeforeRetry() override { ++pauses; }
};

// Another program holds b.png as readers and writers do that share with neither a rename nor a
// removal: a save that would replace it is refused before anything changes, "in use"; one that
// meets it only at its rename undoes itself. Either way every file is as it was.
TEST_F(Win32Files, AHeldFileRefusesOrUndoesTheSave) {
  struct Case {
    const char* what;
    DWORD sharing;
    bool probe;
    FileSet::Failure::Effect effect;
  } cases[] = {
      {"a reader", FILE_SHARE_READ, true, FileSet::Failure::Effect::InUse},
      {"a reader sharing with writers", FILE_SHARE_READ | FILE_SHARE_WRITE, true,
       FileSet::Failure::Effect::InUse},
      {"taken after the look", FILE_SHARE_READ, false, FileSet::Failure::Effect::Undone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FolderOps& native = FolderOps::Native();
    for (const char* name : {"a.png", "b.png", "c.txt"}) {
      native.RemoveFile(folder_, name, nullptr);
      ASSERT_TRUE(native.WriteNewFile(folder_, name, "old", 3, kNewFileMode, nullptr));
    }
    HANDLE held = ::CreateFileW((wide_ + L"\\b.png").c_str(), GENERIC_READ, c.sharing, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    NoWaitOps ops;
    ops.probe = c.probe;
    FileSet files(ops, folder_);
    files.Write(FileSet::kRoot, "a.png", "a.png", std::string("new"));
    files.Write(FileSet::kRoot, "b.png", "b.png", std::string("new"));
    files.Remove(FileSet::kRoot, "c.txt", "c.txt");
    const std::vector<FileSet::Failure> failures = files.Commit();
    ::CloseHandle(held);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, "b.png");
    EXPECT_EQ(failures[0].reason, wide_text::ErrorText(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(failures[0].effect, c.effect);
    EXPECT_EQ(ops.pauses, c.probe ? 0 : 20);
    auto listed = native.ListFolder(folder_);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a.png", "b.png", "c.txt"}));
    for (const char* name : {"a.png", "b.png", "c.txt"}) {
      std::string bytes;
      ASSERT_TRUE(native.ReadSmallFile(folder_, name, 16, bytes));
      EXPECT_EQ(bytes, "old") << name;
    }
  }
}

// The identity of a folder is its own, whatever path leads to it, and no other folder's.
TEST_F(Win32Files, AFolderIsKnownByItsIdentity) {
  FolderOps& ops = FolderOps::Native();
  FolderHandle again, sub;
  ASSERT_TRUE(ops.OpenFolder(dir_ + "\\.\\", again, nullptr));
  ASSERT_TRUE(ops.OpenSubfolder(folder_, "sub", true, sub, nullptr, nullptr));
  EXPECT_FALSE(ops.Identity(folder_).empty());
  EXPECT_EQ(ops.Identity(again), ops.Identity(folder_));
  EXPECT_NE(ops.Identity(sub), ops.Identity(folder_));
}

// A second holder (another thread, through another path to the same folder) waits, then gives
// up; once the first lets go, or ends without letting go, it gets the lock.
TEST_F(Win32Files, FolderLockKeepsTwoHoldersApart) {
  FolderHandle other;
  ASSERT_TRUE(FolderOps::Native().OpenFolder(dir_ + "\\.", other, nullptr));
  auto first = std::make_unique<FolderLock>();
  ASSERT_EQ(first->Acquire(folder_, std::chrono::milliseconds(0)), FolderLock::Result::Held);
  std::thread([&] {
    FolderLock second;
    int waits = 0;
    EXPECT_EQ(second.Acquire(other, std::chrono::milliseconds(100), [&] { ++waits; }),
              FolderLock::Result::Busy);
    EXPECT_GT(waits, 0);
  }).join();
  first->Release();
  std::thread([&] {
    FolderLock second;
    EXPECT_EQ(second.Acquire(other, std::chrono::milliseconds(100)), FolderLock::Result::Held);
  }).join();
  // A holder whose thread ended without letting go (as a killed process) leaves it free.
  std::thread([&] {
    first = std::make_unique<FolderLock>();
    EXPECT_EQ(first->Acquire(folder_, std::chrono::milliseconds(0)), FolderLock::Result::Held);
  }).join();
  FolderLock third;
  EXPECT_EQ(third.Acquire(other, std::chrono::milliseconds(100)), FolderLock::Result::Held);
}

// Nothing below the chosen folder is reached through a link: a symbolic link to a folder in
// the place of a subfolder is refused, never followed, and seen as a link.
TEST_F(Win32Files, SubfolderLinksAreRefused) {
  ASSERT_TRUE(::CreateDirectoryW((wide_ + L"\\target").c_str(), nullptr));
  if (!::CreateSymbolicLinkW(
          (wide_ + L"\\pic").c_str(), (wide_ + L"\\target").c_str(),
          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    GTEST_SKIP() << "no symbolic links here: error " << ::GetLastError();
  // Wine makes a link of its host's kind, which it does not show as a reparse point.
  const DWORD attributes = ::GetFileAttributesW((wide_ + L"\\pic").c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    GTEST_SKIP() << "links made here are not reparse points";
  FolderOps& ops = FolderOps::Native();
  EXPECT_EQ(ops.KindOf(folder_, "pic"), EntryKind::Link);
  EXPECT_EQ(ops.KindOf(folder_, "target"), EntryKind::Folder);
  FolderHandle sub;
  std::string reason;
  EXPECT_FALSE(ops.OpenSubfolder(folder_, "pic", true, sub, nullptr, &reason));
  EXPECT_EQ(reason, "a symbolic link or junction");
  EXPECT_TRUE(ops.OpenSubfolder(folder_, "target", false, sub, nullptr, &reason)) << reason;
}

// Under Wine, a link of its host's in the place of a subfolder (made by the host's own ln,
// which Wine starts as it starts any program): Wine marks it as a link by its name only, and
// opens it as the folder it leads to. It is refused all the same, never written through.
TEST_F(Win32Files, HostLinksUnderWineAreRefused) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixFileName) GTEST_SKIP() << "not under Wine";
  char* unixDir = unixFileName(wide_.c_str());
  ASSERT_NE(unixDir, nullptr);
  const std::string link = std::string(unixDir) + "/pic";
  ::HeapFree(::GetProcessHeap(), 0, unixDir);
  ASSERT_TRUE(::CreateDirectoryW((wide_ + L"\\target").c_str(), nullptr));
  std::wstring command = L"Z:\\bin\\ln -s target " + std::wstring(link.begin(), link.end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // A program of the host's is not one Wine can wait for: wait for the link itself.
  const std::wstring pic = wide_ + L"\\pic";
  for (int i = 0; i < 500 && ::GetFileAttributesW(pic.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    ::Sleep(10);
  ASSERT_NE(::GetFileAttributesW(pic.c_str()), INVALID_FILE_ATTRIBUTES);

  FolderOps& ops = FolderOps::Native();
  EXPECT_EQ(ops.KindOf(folder_, "pic"), EntryKind::Link);
  for (const bool create : {false, true}) {
    FolderHandle sub;
    std::string reason;
    EXPECT_FALSE(ops.OpenSubfolder(folder_, "pic", create, sub, nullptr, &reason));
    EXPECT_EQ(reason, "a symbolic link or junction");
    EXPECT_FALSE(sub.IsOpen());
  }
  FolderHandle target;
  ASSERT_TRUE(ops.OpenSubfolder(folder_, "target", false, target, nullptr, nullptr));
  EXPECT_TRUE(ops.ListFolder(target).empty());
}

}  // namespace
