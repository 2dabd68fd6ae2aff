// What the open-file dialog is given and how its answer is read, without the dialog.
#include "platform/win32/modal/open_file_buffer.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace {

using open_file_buffer::Chosen;

// A buffer as the dialog leaves it: each string and the list end in a NUL.
std::wstring Buffer(std::initializer_list<std::wstring_view> strings) {
  // The text after the closing NUL is bait: a parser that runs past the end of the list would
  // return it as one more name. {L"C:\\a.png"} gives the path, two NULs, then the leftover words.
  std::wstring buffer;
  for (std::wstring_view s : strings) buffer += std::wstring(s) + L'\0';
  return buffer + L'\0' + L"left over from before";
}

TEST(OpenFileBuffer, ParsesOneFileSeveralFilesAndADrivesRoot) {
  struct Case {
    const char* what;
    std::wstring buffer;
    std::wstring folder;
    std::vector<std::wstring> names;
  };
  // A lone string is a full path, split at its last backslash into folder and name; with more
  // strings the first is the folder and the others are names. A drive's root keeps its backslash,
  // because "C:" alone means the current folder of that drive. A buffer of NULs gives an empty
  // folder and no names.
  const Case cases[] = {
      {"one file",
       Buffer({L"C:\\pilots\\Hikari\\pic\\base.png"}),
       L"C:\\pilots\\Hikari\\pic",
       {L"base.png"}},
      {"several files",
       Buffer({L"C:\\pilots\\pic", L"a.png", L"\u753b\u50cf.jpg"}),
       L"C:\\pilots\\pic",
       {L"a.png", L"\u753b\u50cf.jpg"}},
      {"one file in a root", Buffer({L"C:\\a.png"}), L"C:\\", {L"a.png"}},
      {"several files in a root",
       Buffer({L"D:\\", L"a.png", L"b.png"}),
       L"D:\\",
       {L"a.png", L"b.png"}},
      {"a network share", Buffer({L"\\\\server\\share\\a.ogg"}), L"\\\\server\\share", {L"a.ogg"}},
      {"nothing", std::wstring(4, L'\0'), L"", {}},
  };
  for (const Case& c : cases) {
    Chosen chosen = open_file_buffer::Parse(c.buffer);
    EXPECT_EQ(chosen.folder, c.folder) << c.what;
    EXPECT_EQ(chosen.names, c.names) << c.what;
  }
}

TEST(OpenFileBuffer, ChoiceIsCodePage932AndRefusesNamesWithoutOne) {
  std::vector<std::wstring> refused;
  // U+D55C has no form in code page 932, so that name alone moves to the refused list and the
  // other two keep their order. 表 does have one, 0x95 0x5C, whose second byte must not be turned
  // into a slash as the folder's separators are.
  auto choice = open_file_buffer::ToChoice(
      {L"C:\\\u753b\u50cf", {L"\u8868.png", L"\ud55c.png", L"b.png"}}, refused);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->folder, cp932::Literal("C:/画像"));
  EXPECT_EQ(choice->names, (std::vector<std::string>{cp932::Literal("表.png"), "b.png"}));
  EXPECT_EQ(refused, std::vector<std::wstring>{L"\ud55c.png"});

  refused.clear();
  EXPECT_EQ(open_file_buffer::ToChoice({L"C:\\", {L"a.png"}}, refused)->folder, "C:/");
  // A folder that cannot be converted refuses the whole choice, and only the folder is listed, not
  // the names in it.
  EXPECT_EQ(open_file_buffer::ToChoice({L"C:\\\ud55c", {L"a.png"}}, refused), std::nullopt);
  EXPECT_EQ(refused, std::vector<std::wstring>{L"C:\\\ud55c"});
  refused.clear();
  // With its only name refused, nothing is left to open, so there is no choice at all.
  EXPECT_EQ(open_file_buffer::ToChoice({L"C:\\x", {L"\ud55c.png"}}, refused), std::nullopt);
  EXPECT_EQ(refused, std::vector<std::wstring>{L"\ud55c.png"});
}

TEST(OpenFileBuffer, FiltersAreNulSeparatedPairsEndingInOneMoreNul) {
  using namespace std::string_literals;
  EXPECT_EQ(open_file_buffer::Filters({}), L"");
  // The s suffix keeps the NULs inside the literal, which would otherwise end at the first one. An
  // empty pattern, as for Ogg, becomes *.*.
  EXPECT_EQ(
      open_file_buffer::Filters({{cp932::Literal("画像ファイル"), "*.jpg;*.png"}, {"Ogg", ""}}),
      L"\u753b\u50cf\u30d5\u30a1\u30a4\u30eb\0*.jpg;*.png\0Ogg\0*.*\0\0"s);
  // 0x81 is the first half of a two-byte character with its second half cut off, so the text has
  // no wide form and no filter list is made.
  EXPECT_EQ(open_file_buffer::Filters({{"\x81", "*.*"}}), std::nullopt);
}

TEST(OpenFileBuffer, StartSplitsFolderAndNameAndDropsAPattern) {
  struct Case {
    std::string initialName;
    std::wstring folder, name;
  };
  // A last part with a wildcard gives only the folder to start in; without any separator the whole
  // text is the name and the folder stays empty.
  const Case cases[] = {
      {"C:\\pilots\\*.*", L"C:\\pilots", L""},
      {"C:\\pilots\\base.png", L"C:\\pilots", L"base.png"},
      // 表 ends in the byte of a backslash, which separates nothing.
      {cp932::Literal("C:\\表\\表.png"), L"C:\\\u8868", L"\u8868.png"},
      {"C:\\*.ogg", L"C:\\", L""},
      {"base.png", L"", L"base.png"},
      {"", L"", L""},
  };
  for (const Case& c : cases) {
    auto start = open_file_buffer::StartFrom(c.initialName);
    EXPECT_EQ(start.folder, c.folder) << c.initialName;
    EXPECT_EQ(start.name, c.name) << c.initialName;
  }
}

}  // namespace
