// Lines of lists and combos and texts of controls, in code page 932 bytes: byte order, what was
// set reads back, buffers never cut a character.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/win32/win32_text.h"
#include "resources/control_ids.h"
#include "win32_dialog_fixture.h"

namespace {

TEST_F(Win32DialogTest, SortedComboInsertsEachLineAtItsPlaceInByteOrder) {
  // Byte order of code page 932, not the locale's order nor Unicode's: "￥" is 81 8F and comes
  // before "亜" 88 9F, though U+FFE5 > U+4E9C; "B" comes before "b"; an equal line goes after
  // the ones already there.
  const std::string yen = cp932::Literal("￥"), a = cp932::Literal("亜");
  struct Add {
    std::string text;
    int index;
  };
  for (const Add& add : {Add{"[01]b", 0}, Add{"[00]x", 0}, Add{a, 2}, Add{yen, 2}, Add{"[01]B", 1},
                         Add{"[01]b", 3}}) {
    EXPECT_EQ(dialog->ComboAddString(ids::kPictureCombo, add.text), add.index) << add.text;
  }
  const std::vector<std::string> expected{"[00]x", "[01]B", "[01]b", "[01]b", yen, a};
  HWND combo = Control(ids::kPictureCombo);
  ASSERT_EQ(dialog->ComboGetCount(ids::kPictureCombo), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(dialog->ComboGetText(ids::kPictureCombo, i), expected[size_t(i)]) << i;
    // The control shows them in that order too.
    wchar_t shown[32] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(shown, win32_text::FromCp932(expected[size_t(i)])) << i;
  }
  EXPECT_EQ(dialog->ComboGetCurSel(ids::kPictureCombo), -1);  // adding never selects
}

TEST_F(Win32DialogTest, DeletingTheSelectedLineLeavesNoSelection) {
  for (const char* line : {"a", "b", "c"}) dialog->ListAddString(ids::kPictureList, line);
  dialog->ListSetCurSel(ids::kPictureList, 1);
  dialog->ListDeleteString(ids::kPictureList, 1);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), -1);
  EXPECT_EQ(dialog->ListGetText(ids::kPictureList, 1), "c");
  dialog->ListSetCurSel(ids::kPictureList, 1);
  dialog->ListDeleteString(ids::kPictureList, 0);  // the selection moves with its line
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 0);
  dialog->ListSetCurSel(ids::kPictureList, 50);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), -1);
  EXPECT_EQ(dialog->ListInsertString(ids::kPictureList, 9, "no"), -1);
}

TEST_F(Win32DialogTest, TextsReadBackAsTheBytesThatWereSetAndFitTheBuffer) {
  // ED 40 and FA 5C are two code page 932 forms of one character (U+7E8A); 5C as a trail
  // byte; 81 alone at the end and 80 do not decode at all.
  for (const std::string& bytes :
       {std::string("\xED\x40"), std::string("\xFA\x5C"), std::string("a\x95\x5C"),
        std::string("bad\x80"), std::string("cut\x81")}) {
    dialog->ListResetContent(ids::kPictureList);
    dialog->ListAddString(ids::kPictureList, bytes);
    EXPECT_EQ(dialog->ListGetText(ids::kPictureList, 0), bytes);
    dialog->SetItemText(ids::kPilotName, bytes);
    EXPECT_EQ(dialog->GetItemText(ids::kPilotName, 256), bytes);
  }
  const std::string text = cp932::Literal("aあい表");  // 1 + 2 + 2 + 2 bytes; 表 is 95 5C
  dialog->SetItemText(ids::kPilotName, text);
  struct Case {
    size_t buffer;
    size_t bytes;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{4, 3}, Case{7, 5}, Case{8, 7},
                 Case{256, 7}}) {
    EXPECT_EQ(dialog->GetItemText(ids::kPilotName, c.buffer), text.substr(0, c.bytes)) << c.buffer;
  }
}

}  // namespace
