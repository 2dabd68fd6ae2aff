// An edit box's undo is the window's: its undo and redo keys and its context menu's entries
// send the window's commands, greyed with them; without them the box has no undo at all.
#include <QLineEdit>

#include "dialog_fixture.h"
#include "platform/qt/testing/qt_test_driver.h"
#include "resources/control_ids.h"

namespace {

namespace driver = qt_test_driver;

// The program's "20" in the box, then "125" typed over it.
void TypeOverProgramsText(Dialog& dialog, int id) {
  dialog.SetItemText(id, "20");
  driver::ReplaceTextByTyping(dialog, id, "125");
  ASSERT_EQ(dialog.GetItemText(id, 256), "125");
}

TEST_F(DialogTest, EveryUndoAndRedoKeyInABoxIsTheWindowsCommand) {
  dialog->SetAccelerators("MAINACCEL");
  struct Case {
    const char* keys;
    int command;
  };
  for (int id : {ids::kDisplayTime, ids::kMessage, ids::kPilotName}) {
    for (Case c : {Case{"Ctrl+Z", ids::kMenuUndo}, Case{"Ctrl+Y", ids::kMenuRedo},
                   Case{"Ctrl+Shift+Z", ids::kMenuRedo}}) {
      SCOPED_TRACE(std::to_string(id) + " " + c.keys);
      TypeOverProgramsText(*dialog, id);
      received.clear();
      driver::PressKeysIn(*dialog, id, c.keys);
      EXPECT_EQ(CodesFrom(c.command), std::vector<int>{notify::kClicked});
      EXPECT_EQ(Count(msg::kCommand), 1);
      EXPECT_EQ(dialog->GetItemText(id, 256), "125");  // the box's own undo never ran
    }
  }

  // A greyed command: the key does nothing, in the box either.
  TypeOverProgramsText(*dialog, ids::kMessage);
  received.clear();
  dialog->EnableMenuItem(ids::kMenuUndo, false);
  driver::PressKeysIn(*dialog, ids::kMessage, "Ctrl+Z");
  EXPECT_FALSE(driver::ChooseContextMenuEntry(*dialog, ids::kMessage, "&Undo"));
  EXPECT_EQ(Count(msg::kCommand), 0);
  EXPECT_EQ(dialog->GetItemText(ids::kMessage, 256), "125");
  EXPECT_TRUE(driver::ChooseContextMenuEntry(*dialog, ids::kMessage, "&Redo"));
  EXPECT_EQ(CodesFrom(ids::kMenuRedo), std::vector<int>{notify::kClicked});
}

TEST_F(DialogTest, WithoutShortcutsABoxHasNoUndoAtAll) {
  TypeOverProgramsText(*dialog, ids::kMessage);
  received.clear();
  driver::PressKeysIn(*dialog, ids::kMessage, "Ctrl+Z");
  EXPECT_FALSE(driver::ContextMenuEntryEnabled(*dialog, ids::kMessage, "&Undo"));
  EXPECT_EQ(dialog->GetItemText(ids::kMessage, 256), "125");
  EXPECT_EQ(Count(msg::kCommand), 0);
}

}  // namespace
