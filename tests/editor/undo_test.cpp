// Undo and redo through the real window: every kind of edit undone and redone, with the pilot
// and every view compared with what they were before and after the edit; the unsaved-changes
// guard at the saved state; the edit menu.
#include <sys/stat.h>

#include <QApplication>
#include <functional>

#include "editor/edit_history.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

// Gives the undo tests their picture and clip files and a known pilot to edit. The tests act
// through the window and then compare PilotAndViews() texts taken before and after an edit, or
// read the pilot, the boxes and the state of the menu items.
class Undo : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Three colours and two clips, so that a slot can be refilled with a file other than the one
    // it holds: slot 1 goes from green to blue, voice slot 3 from a.ogg to b.ogg.
    MakePicture("red.png", 8, 8, 0xFFFF0000);
    MakePicture("green.png", 8, 8, 0xFF00FF00);
    MakePicture("blue.png", 8, 8, 0xFF0000FF);
    MakeClip("a.ogg");
    MakeClip("b.ogg");
  }

  // A pilot to edit, with the start's history: pictures 0-1, a voice in slot 3, animation 2
  // of three steps with a message, a name; animation 2 and its step 1 selected.
  void StartPilot() {
    AddPictures(0, {"red.png", "green.png"});
    AddSounds(3, {"a.ogg"});
    // The name, message and steps are written straight into the pilot, past the window, so the
    // boxes and lists don't follow until the calls further down bring them up to date.
    editor.pilot.name = Cp("ヒカリ");
    editor.pilot.messages[2] = Cp("こんにちは");
    editor.pilot.animations[2].Clear();
    // The steps differ on purpose. Step 1, the one selected, has picture 1 and voice 3, so
    // choosing picture 0, choosing voice 0 and pressing the no-sound button each change something.
    for (AnimationStep s : {AnimationStep{10, 0, -1}, AnimationStep{20, 1, 3}, {30, 0, -1}})
      editor.pilot.animations[2].Append(s);
    dialog->SetItemText(ids::kPilotName, editor.pilot.name);
    SelectListLine(*dialog, ids::kAnimationList, 2);
    SelectListLine(*dialog, ids::kStepList, 1);
    // Has to come last: the pilot as it stands here becomes the start of the history, and none of
    // the setup above can be undone.
    editor.StartHistory();
  }
};

TEST_F(Undo, EveryEditIsOneStepThatUndoAndRedoRestoreInThePilotAndEveryView) {
  // What the user selects, then the edit: an undo shows the place of the edit, so the
  // selection made for it stays.
  struct Case {
    const char* what;
    // With 0 the selection made by StartPilot stays: animation 2, step 1.
    int list;  // the list whose line is selected first (0: none)
    int line;
    std::function<void()> edit;
  };
  const std::vector<Case> cases = {
      {"fill three picture slots at once", ids::kPictureList, 5,
       [&] {
         // Three files go in with one action, so a single undo has to take all three out again.
         AddPictures(5, {"blue.png", "red.png", "green.png"});
       }},
      {"refill a picture slot in use", ids::kPictureList, 1, [&] { AddPictures(1, {"blue.png"}); }},
      {"fill a voice slot", ids::kSoundList, 7, [&] { AddSounds(7, {"b.ogg"}); }},
      {"drop pictures on a line", 0, 0,
       [&] {
         DropFiles(*dialog, ids::kPictureList, 1, {folder / "blue.png", folder / "red.png"});
         // Events are processed inside the edit, so that anything the drop leaves queued is
         // already part of the "after" state.
         windows.ProcessPendingEvents();
       }},
      {"drop a clip on a line", 0, 0,
       [&] {
         DropFiles(*dialog, ids::kSoundList, 3, {folder / "b.ogg"});
         windows.ProcessPendingEvents();
       }},
      {"empty a picture slot with Delete", ids::kPictureList, 1,
       [&] { PressKey(*dialog, ids::kPictureList, Qt::Key_Delete); }},
      {"empty a voice slot with Delete", ids::kSoundList, 3,
       [&] { PressKey(*dialog, ids::kSoundList, Qt::Key_Delete); }},
      {"add a step", 0, 0, [&] { ClickButton(*dialog, ids::kAddStep); }},
      {"delete a step", 0, 0, [&] { ClickButton(*dialog, ids::kDeleteStep); }},
      {"type a display time", 0, 0,
       [&] { ReplaceTextByTyping(*dialog, ids::kDisplayTime, "125"); }},
      {"type a display time key by key", 0, 0,
       [&] {
         // The time passes through 7, 75 and 750. The three changes to one field have to join into
         // one step, or the undo item would still be enabled after one undo.
         ReplaceTextByTyping(*dialog, ids::kDisplayTime, "7");
         TypeText(*dialog, ids::kDisplayTime, "5");
         TypeText(*dialog, ids::kDisplayTime, "0");
       }},
      {"choose a picture", 0, 0, [&] { SelectComboLine(*dialog, ids::kPictureCombo, 0); }},
      {"choose a voice", 0, 0, [&] { SelectComboLine(*dialog, ids::kSoundCombo, 0); }},
      {"no voice", 0, 0, [&] { ClickButton(*dialog, ids::kNoSound); }},
      {"type a message", 0, 0,
       [&] { ReplaceTextByTyping(*dialog, ids::kMessage, Cp("さようなら")); }},
      {"type the name key by key", 0, 0,
       [&] {
         ReplaceTextByTyping(*dialog, ids::kPilotName, "K");
         TypeText(*dialog, ids::kPilotName, "ai");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same pilot. Without the clearing, pictures from an earlier case,
    // such as those put in from slot 5 on, would still be there.
    editor.ClearPilot();
    StartPilot();
    if (c.list) SelectListLine(*dialog, c.list, c.line);
    EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuUndo));
    EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuRedo));
    const std::string before = PilotAndViews();
    c.edit();
    const std::string after = PilotAndViews();
    // An edit that changed nothing would let the comparisons below pass without testing anything,
    // so the case stops here.
    ASSERT_NE(after, before);
    EXPECT_TRUE(MenuItemEnabled(*dialog, ids::kMenuUndo));
    EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuRedo));

    // The preview is started only after both states are taken. Undo has to work while it plays,
    // and has to stop it.
    ClickButton(*dialog, ids::kPlay);
    ASSERT_TRUE(editor.previewPlaying);
    ChooseMenuItem(*dialog, ids::kMenuUndo);
    EXPECT_FALSE(editor.previewPlaying);
    EXPECT_EQ(DifferingLines(PilotAndViews(), before), "");
    EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuUndo)) << "one step per edit";
    EXPECT_TRUE(MenuItemEnabled(*dialog, ids::kMenuRedo));

    ChooseMenuItem(*dialog, ids::kMenuRedo);
    EXPECT_EQ(DifferingLines(PilotAndViews(), after), "");
    EXPECT_TRUE(MenuItemEnabled(*dialog, ids::kMenuUndo));
    EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuRedo));
  }
}

// The history is the start, the added step, the time 44 and the deletion. Three undos reach the
// start, two redos bring back the step and the time, and the deletion is still waiting to be
// redone when a new edit is made.
TEST_F(Undo, ShortcutsWalkTheHistoryAndANewEditDropsWhatCouldBeRedone) {
  EXPECT_EQ(MenuShortcut(*dialog, ids::kMenuUndo), "Ctrl+Z");
  EXPECT_EQ(MenuShortcut(*dialog, ids::kMenuRedo), "Ctrl+Y");
  StartPilot();
  ClickButton(*dialog, ids::kAddStep);  // 4 steps
  SelectListLine(*dialog, ids::kStepList, 0);
  ReplaceTextByTyping(*dialog, ids::kDisplayTime, "44");  // step 0 waits 44
  SelectListLine(*dialog, ids::kStepList, 3);
  ClickButton(*dialog, ids::kDeleteStep);  // 3 steps
  // Held by reference, so each check below reads the animation as the last undo or redo left it.
  const StepSequence& steps = editor.pilot.animations[2];
  ASSERT_EQ(steps.size(), 3u);

  PressShortcut(*dialog, "Ctrl+Z");
  EXPECT_EQ(steps.size(), 4u);
  EXPECT_EQ(dialog->ListGetCurSel(ids::kStepList), 3);
  PressShortcut(*dialog, "Ctrl+Z");
  EXPECT_EQ(steps[0].wait, 10);
  EXPECT_EQ(Text(ids::kDisplayTime), "10");
  PressShortcut(*dialog, "Ctrl+Z");
  EXPECT_EQ(steps.size(), 3u);
  PressShortcut(*dialog, "Ctrl+Z");  // nothing left: nothing happens
  EXPECT_EQ(steps.size(), 3u);
  PressShortcut(*dialog, "Ctrl+Y");
  EXPECT_EQ(steps.size(), 4u);
  // A second key for redo, besides the Ctrl+Y that the menu item shows.
  PressShortcut(*dialog, "Ctrl+Shift+Z");
  EXPECT_EQ(steps[0].wait, 44);

  SelectListLine(*dialog, ids::kStepList, 1);
  // Step 1 still has voice 3, so this is a real edit. It drops the deletion that could have been
  // redone, and Ctrl+Y then leaves all 4 steps in place.
  ClickButton(*dialog, ids::kNoSound);
  EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuRedo));
  PressShortcut(*dialog, "Ctrl+Y");
  EXPECT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].sound, -1);
}

// The three edit boxes with a typed text and what the started pilot shows in them.
struct TypingBox {
  const char* what;
  int id;
  const char* typed;  // UTF-8
  const char* shown;
};
// The last column repeats what StartPilot sets up: the time of the selected step 1, the message of
// animation 2 and the name. A change there needs the same change here.
const TypingBox kTypingBoxes[] = {
    {"display time", ids::kDisplayTime, "125", "20"},
    {"message", ids::kMessage, "さようなら", "こんにちは"},
    {"pilot name", ids::kPilotName, "Kai", "ヒカリ"},
};

TEST_F(Undo, UndoAndRedoKeysInAnEditBoxWalkTheEditorsHistory) {
  for (const TypingBox& box : kTypingBoxes) {
    SCOPED_TRACE(box.what);
    editor.ClearPilot();
    StartPilot();
    // The edit is made outside the box, so a box that only undid its own typing would leave the
    // step where it is.
    ClickButton(*dialog, ids::kAddStep);
    const StepSequence& steps = editor.pilot.animations[2];
    ASSERT_EQ(steps.size(), 4u);
    PressKeysIn(*dialog, box.id, "Ctrl+Z");
    EXPECT_EQ(steps.size(), 3u) << "the added step is taken back";
    PressKeysIn(*dialog, box.id, "Ctrl+Y");
    EXPECT_EQ(steps.size(), 4u);
    PressKeysIn(*dialog, box.id, "Ctrl+Z");
    PressKeysIn(*dialog, box.id, "Ctrl+Shift+Z");
    EXPECT_EQ(steps.size(), 4u);
    // The start and the added step. Walking back and forth adds no entries.
    EXPECT_EQ(editor.history->StepCount(), 2u);
  }
}

// Undo and redo write the old or new text into the box themselves. If that were recorded like
// typing, the redo item would be disabled after the undo, or the count would end above 2.
TEST_F(Undo, TypingUndoneInItsBoxIsOneStepAndLeavesNoOtherStep) {
  for (const TypingBox& box : kTypingBoxes) {
    SCOPED_TRACE(box.what);
    editor.ClearPilot();
    StartPilot();
    const std::string before = PilotAndViews();
    // The typed text is converted for the pilot with Cp, while Text() is compared with the plain
    // UTF-8 strings of the table.
    ReplaceTextByTyping(*dialog, box.id, Cp(box.typed));
    const std::string after = PilotAndViews();
    ASSERT_NE(after, before);

    PressKeysIn(*dialog, box.id, "Ctrl+Z");
    EXPECT_EQ(Text(box.id), box.shown);
    EXPECT_EQ(DifferingLines(PilotAndViews(), before), "");
    EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuUndo));
    EXPECT_TRUE(MenuItemEnabled(*dialog, ids::kMenuRedo));

    PressKeysIn(*dialog, box.id, "Ctrl+Y");
    EXPECT_EQ(Text(box.id), box.typed);
    EXPECT_EQ(DifferingLines(PilotAndViews(), after), "");
    EXPECT_TRUE(MenuItemEnabled(*dialog, ids::kMenuUndo));
    EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuRedo));
    EXPECT_EQ(editor.history->StepCount(), 2u) << "the start and the typing, nothing else";
  }
}

TEST_F(Undo, ABoxsUndoKeyDoesNothingWhenTheEditorHasNothingToUndo) {
  StartPilot();
  ReplaceTextByTyping(*dialog, ids::kDisplayTime, "125");
  // Restarts the history with 125 as the starting time. The key must not fall back on the box's
  // own memory of the typing and bring back 20.
  editor.StartHistory();  // the typing is the box's own only
  ASSERT_FALSE(MenuItemEnabled(*dialog, ids::kMenuUndo));
  PressKeysIn(*dialog, ids::kDisplayTime, "Ctrl+Z");
  EXPECT_EQ(Text(ids::kDisplayTime), "125");
  EXPECT_EQ(editor.pilot.animations[2][1].wait, 125);
  EXPECT_EQ(editor.history->StepCount(), 1u);
  EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuRedo));
}

TEST_F(Undo, ABoxsContextMenuUndoesAndRedoesTheEditorsHistory) {
  StartPilot();
  EXPECT_FALSE(ContextMenuEntryEnabled(*dialog, ids::kMessage, "&Undo"));
  const std::string before = PilotAndViews();
  // The edit comes from a button, while the menu used next belongs to the message box, whose text
  // was not touched.
  ClickButton(*dialog, ids::kAddStep);
  const std::string after = PilotAndViews();
  // Not the box's own typing: the editor's last edit.
  ASSERT_TRUE(ChooseContextMenuEntry(*dialog, ids::kMessage, "&Undo"));
  EXPECT_EQ(DifferingLines(PilotAndViews(), before), "");
  EXPECT_FALSE(ContextMenuEntryEnabled(*dialog, ids::kMessage, "&Undo"));
  ASSERT_TRUE(ChooseContextMenuEntry(*dialog, ids::kMessage, "&Redo"));
  EXPECT_EQ(DifferingLines(PilotAndViews(), after), "");
  EXPECT_FALSE(ContextMenuEntryEnabled(*dialog, ids::kMessage, "&Redo"));

  ReplaceTextByTyping(*dialog, ids::kDisplayTime, "125");
  ASSERT_TRUE(ChooseContextMenuEntry(*dialog, ids::kDisplayTime, "&Undo"));
  EXPECT_EQ(Text(ids::kDisplayTime), "0");  // the added step's time
  EXPECT_EQ(DifferingLines(PilotAndViews(), after), "");
  // The start, the added step and the typed time. The typing counts although it has just been
  // undone, because it can still be redone.
  EXPECT_EQ(editor.history->StepCount(), 3u);
}

TEST_F(Undo, OpeningAPilotClearsTheHistory) {
  AddPictures(0, {"red.png"});
  ASSERT_TRUE(MenuItemEnabled(*dialog, ids::kMenuUndo));
  // Queued before the opening, because the added picture is an unsaved change and the question
  // about it is answered from this list.
  modal.messageAnswers.push_back(MbResult::Yes);  // discard the change
  const std::string pilotFolder = folder / "Other";
  ASSERT_EQ(mkdir(pilotFolder.c_str(), 0755), 0);
  fixtures::WriteFile(pilotFolder + "/pilot.spt", "Animation(0)\r\n#9;\r\n");
  fixtures::WriteFile(pilotFolder + "/pilot.txt", "Other");
  ASSERT_TRUE(editor.OpenPilotPath(DroppedFile{pilotFolder, true}));
  ASSERT_EQ(editor.pilot.name, "Other");
  EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuUndo));
  EXPECT_FALSE(MenuItemEnabled(*dialog, ids::kMenuRedo));
  const std::string name = editor.pilot.name;
  // The item is disabled, and choosing it all the same must not bring back anything of the pilot
  // that was open before.
  ChooseMenuItem(*dialog, ids::kMenuUndo);
  EXPECT_EQ(editor.pilot.name, name);
  EXPECT_FALSE(editor.HasUnsavedChanges());
}

// The save falls in the middle of the history, after the name was typed, so the unsaved-changes
// state has to follow the place in the history and not merely whether an edit was ever made.
TEST_F(Undo, UndoingBackToTheSavedStateIsNoChange) {
  StartPilot();
  ReplaceTextByTyping(*dialog, ids::kPilotName, "Saved");
  modal.folderAnswers.push_back(folder.path());
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_FALSE(editor.HasUnsavedChanges());

  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  const std::vector<Case> cases = {
      {"a name", [&] { ReplaceTextByTyping(*dialog, ids::kPilotName, "Other"); }},
      {"a picture", [&] { AddPictures(0, {"blue.png"}); }},
      {"an emptied voice",
       [&] {
         // StartPilot filled voice slot 3, so Delete has something to empty.
         SelectListLine(*dialog, ids::kSoundList, 3);
         PressKey(*dialog, ids::kSoundList, Qt::Key_Delete);
       }},
      {"a step", [&] { ClickButton(*dialog, ids::kAddStep); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.edit();
    EXPECT_TRUE(editor.HasUnsavedChanges());
    ChooseMenuItem(*dialog, ids::kMenuUndo);
    EXPECT_FALSE(editor.HasUnsavedChanges());
    ChooseMenuItem(*dialog, ids::kMenuRedo);
    EXPECT_TRUE(editor.HasUnsavedChanges());
    // Returns to the saved state, from which the next case starts and in which the window is
    // closed after the last one.
    ChooseMenuItem(*dialog, ids::kMenuUndo);
  }

  // Neither opening nor ending asks.
  modal.messages.clear();
  modal.messageAnswers.push_back(MbResult::Yes);
  ClickCloseBox(*dialog);
  // Several rounds of events run before the count, so that a second question coming late would be
  // counted too.
  for (int i = 0; i < 5; ++i) windows.ProcessPendingEvents();
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(Utf8(modal.messages[0].text), "終了しますか？");
}

// The saved state lies two steps above the start. Once both are undone, a new edit drops them, and
// no undo or redo can reach the saved state again.
TEST_F(Undo, UndoingBelowTheSavedStateAndEditingLeavesChangesForever) {
  StartPilot();
  ClickButton(*dialog, ids::kAddStep);
  modal.folderAnswers.push_back(folder.path());
  ReplaceTextByTyping(*dialog, ids::kPilotName, "Saved");
  ChooseMenuItem(*dialog, ids::kMenuSave);
  ASSERT_FALSE(editor.HasUnsavedChanges());
  ChooseMenuItem(*dialog, ids::kMenuUndo);  // the name
  ChooseMenuItem(*dialog, ids::kMenuUndo);  // the step
  EXPECT_TRUE(editor.HasUnsavedChanges());
  ClickButton(*dialog, ids::kNoSound);
  EXPECT_TRUE(editor.HasUnsavedChanges());
  // Back at the start of the history, which has neither the added step nor the name "Saved" and so
  // still differs from what was saved.
  ChooseMenuItem(*dialog, ids::kMenuUndo);
  EXPECT_TRUE(editor.HasUnsavedChanges());
}

}  // namespace
