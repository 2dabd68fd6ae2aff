// Shortcut names as the resources write them, read into virtual keys and modifiers.
#include "platform/accelerator_key.h"

#include <gtest/gtest.h>

namespace {

TEST(AcceleratorKey, NamesBecomeVirtualKeysWithTheirModifiers) {
  struct Case {
    const char* text;
    bool control, shift, alt;
    int virtualKey;
  };
  // A letter or digit is expected as its uppercase character code, so "ctrl+y" gives 'Y'. Function
  // keys count up from 0x70 for F1: F5 is 0x70 + 4 = 0x74, and F24, the last one, is 0x70 + 23 =
  // 0x87.
  for (Case c :
       {Case{"Ctrl+O", true, false, false, 'O'}, Case{"Ctrl+Shift+Z", true, true, false, 'Z'},
        Case{"ctrl+y", true, false, false, 'Y'}, Case{"F5", false, false, false, 0x74},
        Case{"F24", false, false, false, 0x87}, Case{"Delete", false, false, false, 0x2E},
        Case{"Alt+1", false, false, true, '1'}}) {
    SCOPED_TRACE(c.text);
    auto key = ParseAcceleratorKey(c.text);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->control, c.control);
    EXPECT_EQ(key->shift, c.shift);
    EXPECT_EQ(key->alt, c.alt);
    EXPECT_EQ(key->virtualKey, c.virtualKey);
  }
}

TEST(AcceleratorKey, WhatNoKeyIsNamedIsRefused) {
  // F0 and F25 lie just outside the range F1 to F24. A modifier without a key, two keys in one
  // name and an unknown modifier are refused whole, never read in part.
  for (const char* text : {"", "Ctrl", "Ctrl+", "F0", "F25", "Ctrl+O+P", "Hyper+O", "OO", "Ctrl++"})
    EXPECT_FALSE(ParseAcceleratorKey(text).has_value()) << text;
}

TEST(AcceleratorKey, OnlyTheSystemsUndoAndRedoKeysStandForAnEditBoxsHistory) {
  struct Case {
    const char* text;
    EditHistoryKey meaning;
  };
  for (Case c : {Case{"Ctrl+Z", EditHistoryKey::Undo}, Case{"Ctrl+Y", EditHistoryKey::Redo},
                 Case{"Ctrl+Shift+Z", EditHistoryKey::Redo}, Case{"Z", EditHistoryKey::None},
                 Case{"Shift+Z", EditHistoryKey::None}, Case{"Ctrl+Alt+Z", EditHistoryKey::None},
                 Case{"Ctrl+Shift+Y", EditHistoryKey::None}, Case{"Ctrl+X", EditHistoryKey::None},
                 Case{"Alt+Backspace", EditHistoryKey::None}}) {
    SCOPED_TRACE(c.text);
    auto key = ParseAcceleratorKey(c.text);
    // The rows that expect None must parse too, so that None is the answer of EditHistoryKeyOf and
    // not a name that failed to parse.
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(EditHistoryKeyOf(*key), c.meaning);
  }
}

}  // namespace
