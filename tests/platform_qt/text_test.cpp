// Texts across the seam, and what the open-file dialog is given and gives back.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/cp932.h"
#include "platform/qt/file_dialog_options.h"
#include "platform/qt/qt_text.h"

namespace {

// Decoding never fails: a byte with no character becomes U+FFFD and the rest is still read. Here
// A0 turns into one mark with b kept after it, and 81, a lead byte at the very end with no trail
// byte to follow, turns into another.
TEST(QtText, UndecodableBytesShowAsReplacementWithoutLosingTheRest) {
  EXPECT_EQ(qt_text::FromCp932(cp932::Literal("名前")), QStringLiteral("名前"));
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xA0
  // escape.
  EXPECT_EQ(qt_text::FromCp932("a\xA0"
                               "b\x81"),
            QStringLiteral("a\uFFFDb\uFFFD"));
}

// One character without a form makes the whole conversion return nullopt, so a caller cannot store
// a text that differs from what was typed. ToUtf8 has no such limit and returns a plain string.
TEST(QtText, CharacterWithoutCodePage932FormIsRefusedNotReplaced) {
  EXPECT_EQ(qt_text::ToCp932(QStringLiteral("表示")), cp932::Literal("表示"));
  EXPECT_EQ(qt_text::ToCp932(QStringLiteral("a한b")), std::nullopt);
  EXPECT_EQ(qt_text::ToUtf8(QStringLiteral("a한b😀c")), "a한b😀c");
}

TEST(FileDialogOptions, FiltersBecomeQtNameFilters) {
  auto L = [](const char* s) { return cp932::Literal(s); };
  QStringList filters = file_dialog::NameFilters({{L("画像ファイル"), "*.jpg;*.png"},
                                                  {L("全てのファイル"), "*.*"},
                                                  {L("Pilotファイル"), "*.spt;"}});
  // Semicolons become spaces, and the one that ends "*.spt;" must not leave an empty pattern.
  // "*.*" becomes a bare star, which also matches names that have no dot.
  EXPECT_EQ(filters, (QStringList{QStringLiteral("画像ファイル (*.jpg *.png)"),
                                  QStringLiteral("全てのファイル (*)"),
                                  QStringLiteral("Pilotファイル (*.spt)")}));
}

TEST(FileDialogOptions, StartsInTheFolderOfTheInitialNameAndPreselectsOnlyARealName) {
  struct Case {
    std::string initial;
    QString folder, name;
  };
  // 表 ends in 5C: a trail byte, not a folder separator.
  for (const Case& c :
       {Case{"/home/u\\*.*", "/home/u", ""}, Case{"/home/u\\*.ogg", "/home/u", ""},
        Case{cp932::Literal("/home/表\\pilot.spt"), QStringLiteral("/home/表"), "pilot.spt"},
        Case{"/data/p/a.png", "/data/p", "a.png"}}) {
    // In the third case the folder's last bytes are 95 5C, followed by the separator 5C. Splitting
    // must walk whole characters to keep 表 in the folder. A last part holding a wildcard gives an
    // empty name.
    file_dialog::StartPoint start = file_dialog::StartFrom(c.initial);
    EXPECT_EQ(start.folder, c.folder) << c.initial;
    EXPECT_EQ(start.name, c.name) << c.initial;
  }
}

TEST(FileDialogOptions, ChosenFilesBecomeCodePage932AndAnUnrepresentableNameIsRefusedAlone) {
  QStringList refused;
  auto choice = file_dialog::ChoiceFromPaths(
      {QStringLiteral("/p/表示/画像.png"), QStringLiteral("/p/表示/b.jpg")}, refused);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->folder, cp932::Literal("/p/表示"));
  EXPECT_EQ(choice->names, (std::vector<std::string>{cp932::Literal("画像.png"), "b.jpg"}));
  EXPECT_TRUE(refused.isEmpty());

  // The list is not cleared first: it was just checked to be empty.
  choice = file_dialog::ChoiceFromPaths(
      {QStringLiteral("/p/a.png"), QStringLiteral("/p/한.png"), QStringLiteral("/p/c.png")},
      refused);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->names, (std::vector<std::string>{"a.png", "c.png"}));
  EXPECT_EQ(refused, QStringList{QStringLiteral("한.png")});

  // A backslash inside a name would make a code page 932 path of two names.
  refused.clear();
  choice = file_dialog::ChoiceFromPaths({QStringLiteral("/p/a\\b.png"), QStringLiteral("/p/c.png")},
                                        refused);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->names, (std::vector<std::string>{"c.png"}));
  EXPECT_EQ(refused, QStringList{QStringLiteral("a\\b.png")});

  // With no usable file left the result is nullopt rather than a choice without names. In the
  // first two cases the name is fine and the folder is what refuses it.
  for (const QStringList& paths :
       {QStringList{QStringLiteral("/한/a.png")}, QStringList{QStringLiteral("/x\\y/pilot.spt")},
        QStringList{QStringLiteral("/p/한.png")}, QStringList{}}) {
    refused.clear();
    EXPECT_EQ(file_dialog::ChoiceFromPaths(paths, refused), std::nullopt)
        << paths.join(' ').toStdString();
    EXPECT_EQ(refused.size(), paths.size());
  }
}

}  // namespace
