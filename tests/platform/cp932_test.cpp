#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932, RoundTripsJapaneseText) {
  auto bytes = cp932::FromUtf8("ソー表示");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, std::string("\x83\x5c\x81\x5b\x95\x5c\x8e\xa6", 8));
  EXPECT_EQ(cp932::ToUtf8(*bytes), std::optional<std::string>("ソー表示"));
}

TEST(Cp932, RefusesWhatItCannotRepresent) {
  EXPECT_FALSE(cp932::FromUtf8("emoji \xF0\x9F\x98\x80"));
  EXPECT_FALSE(cp932::FromUtf8("\xC3\xA9t\xC3\xA9"));   // "été": no code page 932 form
  EXPECT_FALSE(cp932::ToUtf8(std::string("\x81", 1)));  // lone lead byte
}

TEST(Cp932, NativePathSeparators) {
  struct Case {
    std::string cp932;
    std::string native;
  } cases[] = {
      {"pic\\a.png", "pic/a.png"},
      {"D\\work\\A\\pilot.spt", "D/work/A/pilot.spt"},
      {"ogg/b.ogg", "ogg/b.ogg"},
      // "ソ" and "表" end in the trail byte 0x5C, which is never a separator.
      {std::string("\x83\x5c\\\x95\x5c.png"), "ソ/表.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp932::ToNativePath(c.cp932), std::optional<std::string>(c.native)) << c.native;
  }
  EXPECT_EQ(cp932::FromNativePath("ソ/表.png"),
            std::optional<std::string>("\x83\x5c/\x95\x5c.png"));
  EXPECT_FALSE(cp932::FromNativePath("caf\xC3\xA9"));
}

}  // namespace
