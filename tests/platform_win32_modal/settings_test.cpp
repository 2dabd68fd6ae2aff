// The settings file of Windows: what is stored comes back byte for byte in the next run, and a
// missing or damaged file means nothing is remembered.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/cp932.h"
#include "platform/wide_text.h"
#include "platform/win32/modal/settings_file.h"
#include "platform/win32/modal/win32_settings.h"

namespace {

using namespace std::string_literals;

// Each test works in a temporary folder of its own. The store is given the parent, and its file
// lies one level deeper, in a subfolder that does not exist until a store or WriteFile makes it.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    // GetTempPathW ends its path in a backslash, so none is added. The process id keeps parallel
    // processes apart; tests within one process reuse the name, so TearDown must remove the folder
    // or the next CreateDirectoryW fails.
    parent = std::wstring(temp) + L"settings-test-" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(parent.c_str(), nullptr));
    parentCp932 = *cp932::FromNativePath(*wide_text::ToUtf8(parent));
  }
  void TearDown() override {
    // RemoveDirectoryW takes only empty folders, hence files first, then the subfolder, then the
    // parent.
    for (const std::wstring& name : Listing()) ::DeleteFileW((Folder() + L"\\" + name).c_str());
    ::RemoveDirectoryW(Folder().c_str());
    ::RemoveDirectoryW(parent.c_str());
  }
  std::wstring Folder() const { return parent + L"\\pilot-editor"; }
  std::wstring File() const { return Folder() + L"\\pilot-editor.ini"; }
  void WriteFile(const std::string& bytes) {
    ::CreateDirectoryW(Folder().c_str(), nullptr);
    // CREATE_ALWAYS empties a file that is already there, so nothing of longer, earlier contents
    // stays behind the new bytes.
    HANDLE file =
        ::CreateFileW(File().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
  }
  std::vector<std::wstring> Listing() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW((Folder() + L"\\*").c_str(), &entry);
    // The subfolder is missing when a test stored nothing; that counts as an empty listing.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
  }

  std::wstring parent;
  std::string parentCp932;
};

TEST_F(SettingsTest, EveryValueComesBackByteForByteInTheNextRun) {
  // These hold what a file of key=value lines could trip over: the separator, the escape sign,
  // line ends, NUL and bytes above 0x7F, in a key as well as in values. "Empty" must come back as
  // an empty string, not as a missing value.
  const std::pair<std::string, std::string> values[] = {
      {"LastPictureFolder", cp932::Literal("C:\\画像\\表")},  // 表: a trail byte 0x5C
      {"Empty", ""},
      {"Equals", "a=b;c=%41"},
      {"Lines", "one\ntwo\r\nthree\r"},
      {"Every byte",
       [] {
         std::string all;
         for (int b = 0; b < 256; ++b) all += char(b);
         return all;
       }()},
      {cp932::Literal("日本語の鍵=\n"), "key"},
  };
  {
    // The scope ends this store before the next one opens, as the end of a run would.
    Win32SettingsStore store(parentCp932);
    for (const auto& [key, value] : values) store.SetValue(key, value);
  }
  Win32SettingsStore next(parentCp932);
  for (const auto& [key, value] : values) EXPECT_EQ(next.Value(key), value) << key;
  EXPECT_EQ(next.Value("Never stored"), std::nullopt);
  // Written whole under its name: no temporary file is left beside it.
  EXPECT_EQ(Listing(), std::vector<std::wstring>{L"pilot-editor.ini"});
}

TEST_F(SettingsTest, AMissingFileOrFolderRemembersNothing) {
  Win32SettingsStore store(parentCp932);
  EXPECT_EQ(store.Value("LastPictureFolder"), std::nullopt);
  Win32SettingsStore nowhere(parentCp932 + "/missing");
  EXPECT_EQ(nowhere.Value("LastPictureFolder"), std::nullopt);
}

TEST_F(SettingsTest, ADamagedFileRemembersNothingAndTheNextChangeReplacesIt) {
  // One bad line discards the whole file, not just that line: with A given twice, neither 1 nor 2
  // is taken. The s suffix on the last entry keeps all five bytes, which would otherwise end at
  // the first NUL.
  const std::string damaged[] = {
      "",
      "LastPictureFolder=C:/x\r\n",                        // no header
      "[pilot-editor]\r\nLastPictureFolder\r\n",           // no '='
      "[pilot-editor]\r\nLastPictureFolder=%4\r\n",        // a cut escape
      "[pilot-editor]\r\nLastPictureFolder=%zz\r\n",       // not hex
      "[pilot-editor]\r\nLastPictureFolder=\x89\xe6\r\n",  // a raw byte
      "[pilot-editor]\r\nA=1\r\nA=2\r\n",                  // a key twice
      "\0\0\0\xff\xfe"s,
  };
  for (const std::string& bytes : damaged) {
    WriteFile(bytes);
    Win32SettingsStore store(parentCp932);
    EXPECT_EQ(store.Value("LastPictureFolder"), std::nullopt) << bytes;
    EXPECT_EQ(store.Value("A"), std::nullopt) << bytes;
    store.SetValue("Other", "x");
    // The first store is still alive here, so the change has to reach the file within SetValue,
    // not when the store is destroyed.
    EXPECT_EQ(Win32SettingsStore(parentCp932).Value("Other"), "x") << bytes;
  }
}

TEST_F(SettingsTest, AFolderInThePlaceOfTheFileIsNoCrash) {
  ::CreateDirectoryW(Folder().c_str(), nullptr);
  // A folder under the file's name can be neither read nor replaced as a file. DeleteFileW in
  // TearDown does not remove folders, so the test takes this one away itself.
  ASSERT_TRUE(::CreateDirectoryW(File().c_str(), nullptr));
  {
    Win32SettingsStore store(parentCp932);
    store.SetValue("A", "1");
    EXPECT_EQ(store.Value("A"), "1");  // kept for this run
  }
  EXPECT_EQ(Win32SettingsStore(parentCp932).Value("A"), std::nullopt);
  ::RemoveDirectoryW(File().c_str());
}

TEST(SettingsFile, FormatIsPlainAsciiUnderItsHeader) {
  // The keys come out sorted, A before B. 画 is 0x89 0xE6, so it, the equals sign and the newline
  // become %89%E6%3D%0A, while colon, slash and space stay as they are.
  EXPECT_EQ(settings_file::Format({{"B", cp932::Literal("画") + "=\n"}, {"A", "C:/x y"}}),
            "[pilot-editor]\r\nA=C:/x y\r\nB=%89%E6%3D%0A\r\n");
  // Parsing is laxer than formatting: bare newlines, a blank line and an escape nobody needed (%41
  // is A) are accepted.
  EXPECT_EQ(settings_file::Parse("[pilot-editor]\nA=%41\n\n"), (settings_file::Values{{"A", "A"}}));
}

}  // namespace
