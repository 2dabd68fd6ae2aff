#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// glibc's converter maps these one way to other characters without saying so; taking them
// would change a name (U+00A5 even into the folder separator 0x5C).
TEST(Cp932, RefusesCharactersThatWouldComeBackChanged) {
  const char* oneWay[] = {
      "\u00A5",  // YEN SIGN
      "\u301C",  // WAVE DASH
      "\u2014",  // EM DASH
      "\u2016",  // DOUBLE VERTICAL LINE
      "\u2212",  // MINUS SIGN
      "\u203E",  // OVERLINE
      "\u00A2",  // CENT SIGN
      "\u00A3",  // POUND SIGN
      "\u00AC",  // NOT SIGN
  };
  for (const char* character : oneWay) {
    EXPECT_FALSE(cp932::FromUtf8(character)) << character;
    EXPECT_FALSE(cp932::FromNativePath(std::string("x") + character + "y/pilot.spt")) << character;
  }
  // Their code page 932 look-alikes convert both ways.
  const char* exact[] = {"\uFFE5", "\uFF5E", "\u2015", "\u2225", "\uFF0D",
                         "\uFFE3", "\uFFE0", "\uFFE1", "\uFFE2", "\\"};
  for (const char* character : exact) {
    auto bytes = cp932::FromUtf8(character);
    ASSERT_TRUE(bytes) << character;
    EXPECT_EQ(cp932::ToUtf8(*bytes), std::optional<std::string>(character)) << character;
  }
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
}

// A native path converts only when it comes back as it was: anything else would name another
// file once converted back.
TEST(Cp932, NativePathsConvertBackOnlyWhenTheyRoundTrip) {
#ifdef _WIN32
  // A backslash separates folders on Windows, as a slash does.
  auto backslashed = [](const char* slashed) { return std::optional<std::string>(slashed); };
#else
  auto backslashed = [](const char*) { return std::optional<std::string>(); };
#endif
  const struct Case {
    std::string native;
    std::optional<std::string> cp932;
  } cases[] = {
      {"ソ/表.png", std::string("\x83\x5c/\x95\x5c.png")},
      {"/home/u/pilot.spt", "/home/u/pilot.spt"},
      {"", ""},
      {"caf\xC3\xA9", std::nullopt},
      // Unpackers of Windows archives leave the backslash inside a name; in code page 932 it
      // is a separator, so x\y/pilot.spt would open x/y/pilot.spt.
      {"x\\y/pilot.spt", backslashed("x/y/pilot.spt")},
      {"/data/pilots\\Hikari", backslashed("/data/pilots/Hikari")},
      {"\\", backslashed("/")},
      {"ソ\\表.png", backslashed("\x83\x5c/\x95\x5c.png")},
      // The full-width backslash is a character of its own (0x81 0x5F), never a separator.
      {"x＼y/pilot.spt", std::string("x\x81\x5fy/pilot.spt")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp932::FromNativePath(c.native), c.cp932) << c.native;
    if (c.cp932) {
      std::string slashed = c.native;
      std::replace(slashed.begin(), slashed.end(), '\\', '/');
      EXPECT_EQ(cp932::ToNativePath(*c.cp932), slashed) << c.native;
    }
  }
}

}  // namespace
