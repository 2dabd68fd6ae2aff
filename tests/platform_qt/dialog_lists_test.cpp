// Lines of lists and combos, and texts read back from the dialog, in code page 932 bytes.
#include "dialog_fixture.h"
#include "platform/cp932.h"

namespace {

constexpr int kPictureList = 1043, kPictureCombo = 1045, kPilotName = 1051;

std::vector<std::string> ComboLines(Dialog& d, int id) {
  std::vector<std::string> lines;
  for (int i = 0; i < d.ComboGetCount(id); ++i) lines.push_back(d.ComboGetText(id, i));
  return lines;
}

TEST_F(DialogTest, SortedComboInsertsEachLineAtItsPlaceInByteOrder) {
  // Byte order of code page 932, not Unicode order nor a case-insensitive one: "￥" is 81 8F
  // and comes before "亜" 88 9F, though U+FFE5 > U+4E9C; "B" comes before "b"; an equal line
  // goes after the ones already there.
  std::string yen = cp932::Literal("￥"), a = cp932::Literal("亜");
  struct Add {
    std::string text;
    int index;
  };
  for (const Add& add : {Add{"[01]b", 0}, Add{"[00]x", 0}, Add{a, 2}, Add{yen, 2}, Add{"[01]B", 1},
                         Add{"[01]b", 3}}) {
    EXPECT_EQ(dialog->ComboAddString(kPictureCombo, add.text), add.index) << add.text;
  }
  EXPECT_EQ(ComboLines(*dialog, kPictureCombo),
            (std::vector<std::string>{"[00]x", "[01]B", "[01]b", "[01]b", yen, a}));
  EXPECT_EQ(dialog->ComboGetCurSel(kPictureCombo), -1);  // adding never selects

  dialog->ComboSetCurSel(kPictureCombo, 99);
  EXPECT_EQ(dialog->ComboGetCurSel(kPictureCombo), -1);
  dialog->ComboResetContent(kPictureCombo);
  EXPECT_EQ(dialog->ComboGetCount(kPictureCombo), 0);
}

TEST_F(DialogTest, AddingManyLinesAtOnceGivesWhatAddingThemOneByOneGives) {
  // Sorted combo and unsorted list; lines in order, out of order, repeated, double-byte.
  std::string yen = cp932::Literal("￥"), a = cp932::Literal("亜");
  const std::vector<std::vector<std::string>> cases = {
      {"[00]a", "[01]b", "[02]c"},
      {"[02]c", "[00]a", "[01]B", "[01]b", "[00]a"},
      {a, yen, "[49]z", "", "[00]x"},
      {},
  };
  auto listLines = [&] {
    std::vector<std::string> lines;
    for (int i = 0; i < dialog->ListGetCount(kPictureList); ++i)
      lines.push_back(dialog->ListGetText(kPictureList, i));
    return lines;
  };
  for (const auto& lines : cases) {
    for (const std::string& line : {std::string("[10]kept"), std::string("[30]kept")}) {
      dialog->ListAddString(kPictureList, line);
      dialog->ComboAddString(kPictureCombo, line);
    }
    dialog->ListSetCurSel(kPictureList, 1);
    for (const std::string& line : lines) {
      dialog->ListAddString(kPictureList, line);
      dialog->ComboAddString(kPictureCombo, line);
    }
    const std::vector<std::string> listOneByOne = listLines();
    const std::vector<std::string> comboOneByOne = ComboLines(*dialog, kPictureCombo);
    const int listSelected = dialog->ListGetCurSel(kPictureList);

    dialog->ListResetContent(kPictureList);
    dialog->ComboResetContent(kPictureCombo);
    dialog->ListAddStrings(kPictureList, {"[10]kept", "[30]kept"});
    dialog->ComboAddStrings(kPictureCombo, {"[10]kept", "[30]kept"});
    dialog->ListSetCurSel(kPictureList, 1);
    received.clear();
    dialog->ListAddStrings(kPictureList, lines);
    dialog->ComboAddStrings(kPictureCombo, lines);
    Settle();
    EXPECT_EQ(listLines(), listOneByOne);
    EXPECT_EQ(ComboLines(*dialog, kPictureCombo), comboOneByOne);
    EXPECT_EQ(dialog->ListGetCurSel(kPictureList), listSelected);
    EXPECT_EQ(dialog->ComboGetCurSel(kPictureCombo), -1);  // adding never selects
    EXPECT_TRUE(CodesFrom(kPictureList).empty());
    EXPECT_TRUE(CodesFrom(kPictureCombo).empty());
    dialog->ListResetContent(kPictureList);
    dialog->ComboResetContent(kPictureCombo);
  }
}

TEST_F(DialogTest, UnsortedListKeepsInsertionOrderAndRefusesBadIndexes) {
  for (const char* line : {"c", "a", "b"}) dialog->ListAddString(kPictureList, line);
  EXPECT_EQ(dialog->ListInsertString(kPictureList, 1, "x"), 1);
  EXPECT_EQ(dialog->ListInsertString(kPictureList, -1, "end"), 4);
  EXPECT_EQ(dialog->ListInsertString(kPictureList, 9, "no"), -1);
  std::vector<std::string> lines;
  for (int i = 0; i < dialog->ListGetCount(kPictureList); ++i)
    lines.push_back(dialog->ListGetText(kPictureList, i));
  EXPECT_EQ(lines, (std::vector<std::string>{"c", "x", "a", "b", "end"}));
  EXPECT_EQ(dialog->ListGetText(kPictureList, 5), "");
  dialog->ListDeleteString(kPictureList, 7);  // nothing to delete
  EXPECT_EQ(dialog->ListGetCount(kPictureList), 5);
  EXPECT_EQ(dialog->ListAddString(1022, "not a list"), -1);
}

TEST_F(DialogTest, DeletingTheSelectedLineLeavesNoSelection) {
  for (const char* line : {"a", "b", "c"}) dialog->ListAddString(kPictureList, line);
  dialog->ListSetCurSel(kPictureList, 1);
  dialog->ListDeleteString(kPictureList, 1);
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), -1);
  dialog->ListInsertString(kPictureList, 1, "b2");
  dialog->ListSetCurSel(kPictureList, 1);
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 1);

  dialog->ListSetCurSel(kPictureList, 2);
  dialog->ListDeleteString(kPictureList, 0);  // the selection moves with its line
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), 1);
  dialog->ListSetCurSel(kPictureList, 50);
  EXPECT_EQ(dialog->ListGetCurSel(kPictureList), -1);
}

TEST_F(DialogTest, TextsReadBackAsTheBytesThatWereSet) {
  // ED 40 and FA 5C are two code page 932 forms of one character (U+7E8A); 5C as a trail
  // byte; 81 alone at the end and 80 do not decode at all.
  const std::string cases[] = {"\xED\x40", "\xFA\x5C", "a\x95\x5C", "bad\x80", "cut\x81"};
  for (const std::string& bytes : cases) {
    dialog->ListResetContent(kPictureList);
    dialog->ListAddString(kPictureList, bytes);
    EXPECT_EQ(dialog->ListGetText(kPictureList, 0), bytes);
    dialog->ComboResetContent(kPictureCombo);
    dialog->ComboAddString(kPictureCombo, bytes);
    EXPECT_EQ(dialog->ComboGetText(kPictureCombo, 0), bytes);
    dialog->SetItemText(kPilotName, bytes);
    EXPECT_EQ(dialog->GetItemText(kPilotName, 256), bytes);
  }
}

TEST_F(DialogTest, GetItemTextFitsTheBufferWithoutCuttingACharacter) {
  const std::string text = cp932::Literal("aあい表");  // 1 + 2 + 2 + 2 bytes; 表 is 95 5C
  dialog->SetItemText(kPilotName, text);
  struct Case {
    size_t buffer;
    size_t bytes;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{4, 3}, Case{7, 5}, Case{8, 7},
                 Case{256, 7}}) {
    EXPECT_EQ(dialog->GetItemText(kPilotName, c.buffer), text.substr(0, c.bytes)) << c.buffer;
  }
  // A long text typed or set is read with the editor's 256-byte buffer: 255 bytes at most,
  // and a double-byte character that would straddle the limit is left out whole.
  std::string longText = "x" + [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += cp932::Literal("あ");
    return s;
  }();
  dialog->SetItemText(kPilotName, longText);
  EXPECT_EQ(dialog->GetItemText(kPilotName, 256), longText.substr(0, 255));
  dialog->SetItemText(kPilotName, longText.substr(1));
  EXPECT_EQ(dialog->GetItemText(kPilotName, 256), longText.substr(1, 254));
}

}  // namespace
