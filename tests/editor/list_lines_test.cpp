// Line texts of the lists, composed without a window.
#include "editor/list_lines.h"

#include <gtest/gtest.h>

#include "pilot/animation_step.h"
#include "platform/cp932.h"

namespace {

// Dereferences without a check, so it is only for text that is valid code page 932.
std::string Utf8(const std::string& s) { return *cp932::ToUtf8(s); }

// Some slots carry a fixed label after the number. Sound slots 44 and 45 sit on either side of the
// point where the labels stop, and an empty name gives the "not set" text.
TEST(ListLines, SlotLines) {
  EXPECT_EQ(Utf8(PictureLine(0, "", 0)), "[00-基本画像]--設定なし--");
  EXPECT_EQ(Utf8(PictureLine(0, "a.png", 1234)), "[00-基本画像]a.png - 1234 byte");
  EXPECT_EQ(Utf8(PictureLine(3, "a.png", 1234)), "[03]a.png - 1234 byte");
  EXPECT_EQ(Utf8(PictureLine(49, "", 0)), "[49]--設定なし--");
  EXPECT_EQ(Utf8(SoundLine(0, "", 0)), "[00]--設定なし--");
  EXPECT_EQ(Utf8(SoundLine(10, "", 0)), "[10-攻撃]--設定なし--");
  EXPECT_EQ(Utf8(SoundLine(17, "v.ogg", 9)), "[17-強攻撃]v.ogg - 9 byte");
  EXPECT_EQ(Utf8(SoundLine(44, "", 0)), "[44-起き上がり]--設定なし--");
  EXPECT_EQ(Utf8(SoundLine(45, "", 0)), "[45]--設定なし--");
  // A size past 2 GiB shows as the signed number it always showed as.
  EXPECT_EQ(PictureLine(5, "big", 0x80000000u), "[05]big - -2147483648 byte");
}

TEST(ListLines, LongNamesAreComposedWhole) {
  // The finished line has 253 characters: 4 for the number, 240 for the name and 9 for the size.
  std::string name(240, 'x');
  std::string line = PictureLine(7, name, 1);
  EXPECT_EQ(line, "[07]" + name + " - 1 byte");
}

TEST(ListLines, StepLines) {
  EXPECT_EQ(StepLine(0, AnimationStep{}), "[00]Wait=0 [pic=0]");
  EXPECT_EQ(StepLine(2, AnimationStep{30, 1, 5}), "[02]Wait=30 [pic=1] - [Sound=5]");
  // A negative sound means none, so the sound part is dropped, whereas a negative picture number
  // is still printed.
  EXPECT_EQ(StepLine(12, AnimationStep{-3, -1, -1}), "[12]Wait=-3 [pic=-1]");
  EXPECT_EQ(StepLine(1, AnimationStep{32767, 127, -128}), "[01]Wait=32767 [pic=127]");
}

TEST(ListLines, DisplayTimeText) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"42", 42}, {"-7", -7},   {"70000", 70000}, {"", 0},  {"abc", 0},
               {"12x", 0}, {" 15 ", 15}, {"+3", 3},        {"-", 0}, {"99999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseDisplayTime(c.text), c.value) << c.text;
}

}  // namespace
