// The rules of code page 932 names that every system shares: where a path is split, how names
// are folded for the same-name rule, which names are portable and where a text is cut. The
// same on POSIX systems (iconv) and on Windows (the Win32 code page functions).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "files/file_name.h"
#include "files/path.h"
#include "platform/cp932.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <QChar>
#endif

namespace {

// A lead byte at each edge of both lead ranges, with a trail byte that is a backslash and one
// that is an upper-case letter: neither is a separator or a letter inside its character.
// Code page 932 defines neither character of lead 0xEF, nor 0xFC 0x5C.
TEST(NameRules, LeadBytesAtTheEdgesKeepTheirTrailBytesInEveryRule) {
  struct Case {
    unsigned char lead, trail;
    bool defined;
  };
  const Case cases[] = {
      {0x81, 0x5C, true}, {0x81, 0x41, true}, {0x9F, 0x5C, true},  {0x9F, 0x41, true},
      {0xE0, 0x5C, true}, {0xE0, 0x41, true}, {0xEF, 0x5C, false}, {0xEF, 0x41, false},
      {0xF0, 0x5C, true}, {0xF0, 0x41, true}, {0xFC, 0x5C, false}, {0xFC, 0x41, true},
  };
  for (const Case& c : cases) {
    const std::string character{static_cast<char>(c.lead), static_cast<char>(c.trail)};
    const std::string name = "X" + character + ".png";
    char shown[16];
    std::snprintf(shown, sizeof shown, "0x%02X 0x%02X", c.lead, c.trail);
    SCOPED_TRACE(shown);

    // Paths: the trail byte never splits; a backslash after the character does.
    EXPECT_EQ(FileNameFromPath("pic\\" + name), name);
    EXPECT_EQ(FolderFromPath("pic\\" + name), "pic");
    EXPECT_EQ(FileNameFromPath(character + "\\a.png"), "a.png");
    EXPECT_EQ(FolderFromPath(character + "\\a.png"), character);
    const auto native = cp932::ToNativePath("pic\\" + name);
    EXPECT_EQ(native.has_value(), c.defined);
    if (native) {
      EXPECT_EQ(*native, "pic/" + *cp932::ToUtf8(name));
    }

    // The fold lowers the single-byte letter, never the trail byte.
    const std::string folded = FoldNameCase(name);
    ASSERT_EQ(folded.size(), name.size());
    EXPECT_EQ(folded[0], 'x');
    EXPECT_EQ(static_cast<unsigned char>(folded[2]), c.trail);
    EXPECT_EQ(FoldNameCase(folded), folded);

    // Portable exactly when defined, and then said to be bytes that are no text.
    EXPECT_EQ(IsPortableFileName(name), c.defined);
    EXPECT_EQ(FaultOfName(name), c.defined ? NameFault::None : NameFault::NotCp932);

    // A cut never keeps a lead byte without its trail byte.
    EXPECT_EQ(cp932::CutToBytes("a" + character + "b", 2), "a");
    EXPECT_EQ(cp932::CutToBytes("a" + character + "b", 3), "a" + character);
    EXPECT_EQ(cp932::CutToBytes(character, 1), "");
  }
}

// What NTFS compares a name by: its upper-case form, each character through the system's own
// simple upper-case mapping (Windows: LCMapStringEx without linguistic casing, as the file
// system's table; elsewhere Qt's Unicode tables).
char32_t SystemUpper(char32_t c) {
#ifdef _WIN32
  wchar_t in = static_cast<wchar_t>(c), out = 0;
  if (c > 0xFFFF || ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &in, 1, &out, 1,
                                    nullptr, nullptr, 0) != 1)
    return c;
  return out;
#else
  return QChar::toUpper(c);
#endif
}

char32_t OnlyCodePoint(const std::string& utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return lead;
  const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t c = lead & (0x7F >> length);
  for (size_t k = 1; k < length && k < utf8.size(); ++k)
    c = (c << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
  return c;
}

// Over every character of code page 932: two characters fold alike exactly when the system
// upper-cases them alike, whichever of their spellings is taken.
TEST(NameRules, TheFoldAgreesWithTheSystemsUpperCaseOverAllOfCodePage932) {
  std::map<std::string, char32_t> upperOfFold;
  std::map<char32_t, std::string> foldOfUpper;
  int characters = 0;
  auto check = [&](const std::string& bytes) {
    const auto utf8 = cp932::ToUtf8(bytes);
    if (!utf8 || utf8->empty()) return;
    ++characters;
    const char32_t upper = SystemUpper(OnlyCodePoint(*utf8));
    const std::string fold = FoldNameCase(bytes);
    auto [byFold, newFold] = upperOfFold.emplace(fold, upper);
    auto [byUpper, newUpper] = foldOfUpper.emplace(upper, fold);
    EXPECT_EQ(byFold->second, upper) << *utf8 << " folds as another letter";
    EXPECT_EQ(byUpper->second, fold) << *utf8 << " folds apart from its other case";
  };
  for (int b = 0x20; b < 0x100; ++b)
    if (!cp932::IsLeadByte(static_cast<unsigned char>(b))) check(std::string(1, char(b)));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!cp932::IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) check({char(lead), char(trail)});
  }
  // Kanji, kana, symbols, user-defined characters: the whole code page was seen.
  EXPECT_GT(characters, 9000);
  // Letters with a case: ASCII, full-width, Greek, Cyrillic, Roman numerals.
  EXPECT_EQ(FoldNameCase(cp932::Literal("ＡΑЁⅩ")), cp932::Literal("ａαёⅹ"));
}

}  // namespace
