// The control text rules both window systems share.
#include "platform/control_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/cp932.h"
#include "platform/dropped_path.h"

namespace {

// Each line inserted where SortedPosition says, as both back ends do.
std::vector<std::string> FillSorted(const std::vector<std::string>& lines, int* comparisons) {
  std::vector<std::string> sorted;
  for (const std::string& line : lines) {
    // Counts each line that SortedPosition reads, which stands for one comparison. The reference
    // points into sorted and holds only until the next insert.
    auto at = [&](int i) -> const std::string& {
      ++*comparisons;
      return sorted[size_t(i)];
    };
    sorted.insert(sorted.begin() + control_text::SortedPosition(int(sorted.size()), at, line),
                  line);
  }
  return sorted;
}

TEST(ControlText, SortedLinesFollowByteOrderWithEqualLinesInArrivalOrder) {
  const std::string hyo = "\x95\x5C";   // 表: a trail byte 0x5C, above every ASCII byte
  const std::string kana = "\x83\x41";  // ア
  const std::string lead81 = "\x81\x40";
  const std::string leadFC = "\xFC\x40";
  struct Case {
    std::vector<std::string> in, out;
  };
  // Bytes must compare as unsigned: as signed chars, the lead bytes 0x81 and 0xFC would be
  // negative and sort before "~" (0x7E) instead of after it.
  for (const Case& c : {
           Case{{}, {}},
           Case{{"b", "a", "c"}, {"a", "b", "c"}},
           Case{{"10", "9", "1"}, {"1", "10", "9"}},  // bytes, not numbers
           Case{{hyo, "z", kana, "A"}, {"A", "z", kana, hyo}},
           Case{{leadFC, lead81, "~"}, {"~", lead81, leadFC}},
           Case{{"b", "a", "b", "a"}, {"a", "a", "b", "b"}},
       }) {
    int comparisons = 0;
    EXPECT_EQ(FillSorted(c.in, &comparisons), c.out);
  }
}

TEST(ControlText, EqualLineGoesAfterItsEquals) {
  const std::vector<std::string> lines = {"a", "b", "b", "c"};
  auto at = [&](int i) { return lines[size_t(i)]; };
  // The position is the one past the last equal line: "b" stands at 1 and 2, so a new "b" goes to
  // 3. A result equal to the count, as for "c", means append.
  EXPECT_EQ(control_text::SortedPosition(4, at, "b"), 3);
  EXPECT_EQ(control_text::SortedPosition(4, at, "a"), 1);
  EXPECT_EQ(control_text::SortedPosition(4, at, "0"), 0);
  EXPECT_EQ(control_text::SortedPosition(4, at, "c"), 4);
}

TEST(ControlText, LinesThatComeInOrderCostOneComparisonEach) {
  std::vector<std::string> lines;
  // The first character runs from ' ' to 'y' and starts over after 90 lines, so the 200 lines hold
  // repeats, which must cost no more than rising lines do.
  for (int i = 0; i < 200; ++i) lines.push_back(std::string(1, char(' ' + i % 90)) + "x");
  std::sort(lines.begin(), lines.end());
  int comparisons = 0;
  FillSorted(lines, &comparisons);
  // The first line meets an empty list and reads nothing; the other 199 read one line each. That
  // holds only while SortedPosition tries the last line before it searches, since a search from
  // the middle would read more.
  EXPECT_EQ(comparisons, 199);
}

TEST(ControlText, CutToBufferNeverSplitsADoubleByteCharacter) {
  const std::string text =
      "\x95\x5C"
      "a\x81";  // 表, a, a lead byte without its trail byte
  struct Case {
    size_t buffer;
    std::string expected;
  };
  // The size includes the terminating null, so 3 leaves room for the two bytes of 表, while 2
  // leaves one byte and gives nothing rather than half of it. At 5 all four bytes would fit, yet
  // the lone lead byte at the end is left out; at 9 the text comes back whole.
  for (const Case& c : {Case{0, ""}, Case{1, ""}, Case{2, ""}, Case{3, "\x95\x5C"},
                        Case{4,
                             "\x95\x5C"
                             "a"},
                        Case{5,
                             "\x95\x5C"
                             "a"},
                        Case{9, text}}) {
    EXPECT_EQ(control_text::CutToBuffer(text, c.buffer), c.expected) << c.buffer;
  }
}

TEST(ControlText, DroppingKeepsEveryCharacterThatHasACodePage932Form) {
  struct Case {
    const char* utf8;
    std::string expected;
  };
  // A character without a form is dropped, not replaced by a question mark or a look-alike: é does
  // not become e.
  for (const Case& c : {Case{"表示", cp932::Literal("表示")}, Case{"a한b😀c", "abc"},
                        Case{"한😀", ""}, Case{"é表", cp932::Literal("表")}, Case{"", ""}}) {
    EXPECT_EQ(control_text::Cp932Dropping(c.utf8), c.expected) << c.utf8;
  }
}

// The shown form of the bytes, as a back end would show them (UTF-8 stands in for its type).
struct Shown {
  std::string utf8;
  // Equality of the shown forms is how a text the user has not touched is recognised, so a back
  // end's own type needs it as well.
  bool operator==(const Shown& other) const { return utf8 == other.utf8; }
};
std::string ShownUtf8(const Shown& shown) { return shown.utf8; }

TEST(ControlText, SetTextReadsBackTheBytesSetUntilTheUserChangesTheText) {
  // 0x8790 and 0x81E0 both show as U+2252; the converter gives 0x81E0 back.
  const std::string nec = "\x87\x90";
  // Holds the bytes as set beside the form they are shown in; Read gets the form shown now and
  // compares the two.
  control_text::SetText<Shown> set{nec + "x", {"\u2252x"}};
  EXPECT_EQ(set.Read({"\u2252x"}, 100, ShownUtf8), nec + "x");
  EXPECT_EQ(set.Read({"\u2252x"}, 2, ShownUtf8), "");  // cut, never a lone lead byte
  EXPECT_EQ(set.Read({"\u2252x"}, 3, ShownUtf8), nec);
  // One changed character makes the whole text convert afresh, so the untouched first character
  // comes back as 0x81E0 too.
  EXPECT_EQ(set.Read({"\u2252y"}, 100, ShownUtf8), "\x81\xE0y");
  EXPECT_EQ(set.Read({"a한表"}, 100, ShownUtf8), "a" + cp932::Literal("表"));
  // Room for two bytes: after "a" only half of 表 would fit, so it is left out.
  EXPECT_EQ(set.Read({"a한表"}, 3, ShownUtf8), "a");
}

TEST(DroppedPath, APathWithoutACodePage932FormIsUnusableButShowsWhatItCan) {
  // The path is converted from the first argument, while the second is passed through for display
  // only.
  const DroppedFile fine = DroppedFileOf("/home/u/表示.png", "shown as given");
  EXPECT_TRUE(fine.usable);
  EXPECT_EQ(fine.path, "/home/u/" + cp932::Literal("表示") + ".png");
  EXPECT_EQ(fine.shown, "shown as given");

  const DroppedFile korean = DroppedFileOf("/home/u/한表.png", "/home/u/한表.png");
  EXPECT_FALSE(korean.usable);
  // The path lacks 한 and so would name another file; callers must look at usable before opening
  // it.
  EXPECT_EQ(korean.path, "/home/u/" + cp932::Literal("表") + ".png");
  EXPECT_EQ(korean.shown, "/home/u/한表.png");
}

#ifndef _WIN32
// In a POSIX name a backslash is a character; in code page 932 it would separate folders.
TEST(DroppedPath, ABackslashInsideAPosixNameIsUnusable) {
  const DroppedFile file = DroppedFileOf("/home/u/a\\b.png", "/home/u/a\\b.png");
  EXPECT_FALSE(file.usable);
  EXPECT_EQ(file.path, "/home/u/a\\b.png");
}
#else
TEST(DroppedPath, WindowsSeparatorsBecomeSlashes) {
  // The folder's only character is dropped, which leaves its two separators side by side.
  const DroppedFile file = DroppedFileOf("C:\\u\\한\\a.png", "C:\\u\\한\\a.png");
  EXPECT_FALSE(file.usable);
  EXPECT_EQ(file.path, "C:/u//a.png");
  EXPECT_TRUE(DroppedFileOf("C:\\u\\a.png", "").usable);
  EXPECT_EQ(DroppedFileOf("C:\\u\\a.png", "").path, "C:/u/a.png");
}
#endif

}  // namespace
