// The pilot model: defaults, reset, slot tables, step sequences, file names and file bytes.
#include "files/path.h"
#include "graphics/direct_graphics.h"
#include "graphics/offscreen_window.h"
#include "pilot/pilot_data.h"
#include "tests/pilot/pilot_test.h"

namespace {

// The size is asserted before step 0 is read, as an empty sequence has none. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ExpectDefaultPilot(const PilotData& pilot) {
  EXPECT_TRUE(pilot.name.empty());
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    ASSERT_EQ(pilot.animations[a].size(), 1u) << a;
    EXPECT_EQ(pilot.animations[a][0], (AnimationStep{0, 0, -1}));
    EXPECT_TRUE(pilot.messages[a].empty());
  }
}

// Reset is tried from both sides: sequences grown to two steps must shrink to one, and the emptied
// sequence 4 must get its single step back.
TEST(PilotDataTest, ConstructionAndResetGiveOneDefaultStepEach) {
  PilotData pilot;
  ExpectDefaultPilot(pilot);
  pilot.name = "A";
  for (int a = 0; a < PilotData::kAnimationCount; ++a) {
    pilot.messages[a] = "m";
    pilot.animations[a].Append({5, 1, 2});
  }
  pilot.animations[4].Clear();
  pilot.Reset();
  ExpectDefaultPilot(pilot);
}

// Positions run from 0 to size for Insert but only to size - 1 for Erase. Waits 1, 3 become 1, 2,
// 3 and then 1, 2, 3, 4; index 9 is refused and changes nothing. After Erase(0) three steps
// remain, so index 3 is already past the end.
TEST(PilotDataTest, StepSequenceInsertEraseAppend) {
  StepSequence steps;
  steps.Append({1, 0, -1});
  steps.Append({3, 0, -1});
  EXPECT_TRUE(steps.Insert(1, {2, 0, -1}));
  EXPECT_TRUE(steps.Insert(3, {4, 0, -1}));  // at the end
  EXPECT_FALSE(steps.Insert(9, {9, 0, -1}));
  ASSERT_EQ(steps.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(steps[i].wait, i + 1);
  EXPECT_TRUE(steps.Erase(0));
  EXPECT_FALSE(steps.Erase(3));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].wait, 2);
  EXPECT_EQ(steps[2].wait, 4);
}

// Fixes the byte layout of a step: the wait is the first two bytes, low byte first (0x10 0x00 is
// 16), and the sound is the signed fourth byte, where 0xFF reads as -1. Reordering or widening the
// fields breaks this.
TEST(PilotDataTest, SoundByteFFIsNone) {
  AnimationStep step;
  uint8_t bytes[4] = {0x10, 0x00, 0x02, 0xFF};
  std::memcpy(&step, bytes, sizeof step);
  EXPECT_EQ(step.sound, -1);
  EXPECT_EQ(step.wait, 16);
}

// The folder loses its trailing separator except at the root, where "/" stays, and a bare drive
// "D:" counts as a folder. A split must step over whole double-byte characters: in the bytes 83 5C
// 5C 83 5C only the middle 5C is a separator.
TEST(FileNameTest, FromPath) {
  const std::string so = "\x83\x5C";  // a character whose trail byte is 0x5C
  struct Case {
    std::string path, name, folder;
  } cases[] = {
      {"D:\\a\\b.png", "b.png", "D:\\a"},
      {"pic/b.png", "b.png", "pic"},
      {"b.png", "b.png", ""},
      {"D:b.png", "b.png", "D:"},
      {"/b.png", "b.png", "/"},
      {"", "", ""},
      {"x\\" + so + ".png", so + ".png", "x"},
      {so + "\\" + so, so, so},
      {"a/", "", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNameFromPath(c.path), c.name);
    EXPECT_EQ(FolderFromPath(c.path), c.folder);
  }
}

using SlotTest = PilotTest;

// Later calls with 50, 10 or 0 neither reallocate nor resize, so pointers to slots stay valid.
TEST_F(SlotTest, SlotTablesAreMadeOnce) {
  PictureEntry* before = editor().pictures.get();
  editor().CreatePictureSlots(50);
  editor().CreatePictureSlots(10);
  editor().CreateSoundSlots(0);
  EXPECT_EQ(editor().pictures.get(), before);
  EXPECT_EQ(editor().pictureCount, 50);
  EXPECT_EQ(editor().soundCount, 50);
}

// Files are loaded by bare name, so the current folder must be the test's own. HoldsFile, not
// fileSize, tells an empty file from no file, since both have size 0.
TEST_F(SlotTest, LoadFileData) {
  fixtures::WriteFile(dir / "a.png", "PNGDATA");
  fixtures::WriteFile(dir / "empty.ogg", "");
  PictureEntry& picture = editor().pictures[0];
  ASSERT_TRUE(picture.LoadFileData("a.png"));
  EXPECT_EQ(picture.fileSize, 7u);
  EXPECT_EQ(SlotBytes(picture), "PNGDATA");

  // a missing file leaves nothing of what the slot held
  EXPECT_FALSE(picture.LoadFileData("missing.png"));
  EXPECT_EQ(picture.fileSize, 0u);
  EXPECT_FALSE(picture.HoldsFile());

  SoundEntry& sound = editor().sounds[3];
  ASSERT_TRUE(sound.LoadFileData("empty.ogg"));
  EXPECT_EQ(sound.fileSize, 0u);
  EXPECT_TRUE(sound.HoldsFile());  // an empty file is still a file
}

// Slot 49 is the last of the 50, so a clearing loop that stops one short is caught here.
TEST_F(SlotTest, ClearPilotEmptiesEverySlotAndResets) {
  SetSlot(editor().pictures[0], "a.png", "x");
  editor().pictures[0].directory = "/d";
  SetSlot(editor().sounds[49], "b.ogg", "y");
  pilot().name = "N";
  pilot().messages[9] = "m";
  pilot().animations[2].Clear();
  editor().ClearPilot();
  EXPECT_TRUE(editor().pictures[0].fileName.empty());
  EXPECT_TRUE(editor().pictures[0].directory.empty());
  EXPECT_FALSE(editor().pictures[0].HoldsFile());
  EXPECT_FALSE(editor().sounds[49].HoldsFile());
  EXPECT_EQ(editor().sounds[49].fileSize, 0u);
  ExpectDefaultPilot(pilot());
}

}  // namespace

namespace {

// Slots outlive the devices at process exit: a loaded sprite and an empty voice must then
// release without them.
TEST_F(SlotTest, SlotsReleaseAfterTheDevicesAreGone) {
  ASSERT_TRUE(fixtures::MakePicture(dir / "p.png", 30, 20));
  OffscreenWindow window(200, 150);
  ASSERT_EQ(DirectGraphics::Instance().InitDevice(&window, 200, 150), 1);
  {
    // Held by pointers so that their destructors can be run at a chosen moment, after the device
    // is shut down.
    auto picture = std::make_unique<PictureEntry>();
    auto sound = std::make_unique<SoundEntry>();
    ASSERT_EQ(picture->sprite.LoadPicture("p.png"), 1);
    EXPECT_EQ(picture->sprite.imageInfo.Width, 30u);
    EXPECT_FALSE(sound->voice.LoadOggFile("none.ogg", false, 0));
    // The order is the point of the test: the sprite was loaded while the device existed, and
    // Clear and both destructors run only after it is gone.
    DirectGraphics::Instance().Shutdown();
    picture->Clear();
    picture.reset();
    sound.reset();
  }
}

}  // namespace
