// Picture and sound slots in the editor window: their lines, filling them from the open-file
// dialog, the Delete key, and the two picture boxes.
#include <QtTest/QTest>
#include <algorithm>

#include "graphics/direct_graphics.h"
#include "graphics/picture_budget.h"
#include "resources/texts.h"
#include "sound/sound_budget.h"
#include "tests/common/picture_files.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

class Slots : public EditorTest {};

TEST_F(Slots, AFreshEditorShowsFiftyEmptySlotsOfEachKind) {
  ASSERT_EQ(dialog->ListGetCount(ids::kPictureList), 50);
  ASSERT_EQ(dialog->ListGetCount(ids::kSoundList), 50);
  EXPECT_EQ(Line(ids::kPictureList, 0), "[00-基本画像]--設定なし--");
  EXPECT_EQ(Line(ids::kPictureList, 49), "[49]--設定なし--");
  EXPECT_EQ(Line(ids::kSoundList, 0), "[00]--設定なし--");
  EXPECT_EQ(Line(ids::kSoundList, 10), "[10-攻撃]--設定なし--");
  EXPECT_EQ(Line(ids::kSoundList, 44), "[44-起き上がり]--設定なし--");
  EXPECT_EQ(Line(ids::kSoundList, 45), "[45]--設定なし--");
  EXPECT_EQ(dialog->ListGetCount(ids::kAnimationList), 10);
  EXPECT_EQ(Line(ids::kAnimationList, 9), "Animation9");
  EXPECT_EQ(Text(ids::kPlay), "再生");
}

TEST_F(Slots, ThreePicturesAtSlot48FillTheLastTwo) {
  MakePicture("a.png", 8, 8, 0xFFFF0000);
  MakePicture("b.png", 8, 8, 0xFF00FF00);
  MakePicture("c.png", 8, 8, 0xFF0000FF);
  AddPictures(48, {"a.png", "b.png", "c.png"});
  EXPECT_EQ(editor.pictures[48].fileName, "a.png");
  EXPECT_EQ(editor.pictures[49].fileName, "b.png");
  EXPECT_EQ(editor.pictures[48].directory, folder.path());
  EXPECT_NE(editor.pictures[48].sprite.texture, nullptr);
  EXPECT_EQ(Line(ids::kPictureList, 49),
            "[49]b.png - " + std::to_string(editor.pictures[49].fileSize) + " byte");
  // The next use of the dialog starts from what the last one returned.
  ASSERT_EQ(modal.openRequests.size(), 1u);
  EXPECT_EQ(editor.pictureNameBuffer, folder.path() + "\\a.png");
}

TEST_F(Slots, AddingToSlotZeroKeepsItsTagAndAnUnreadableFileShowsZeroBytes) {
  MakePicture("base.png", 8, 8, 0xFFFF0000);
  AddPictures(0, {"base.png", "missing.png"});
  EXPECT_EQ(Line(ids::kPictureList, 0),
            "[00-基本画像]base.png - " + std::to_string(editor.pictures[0].fileSize) + " byte");
  EXPECT_EQ(Line(ids::kPictureList, 1), "[01]missing.png - 0 byte");
  EXPECT_EQ(editor.pictures[1].fileData, nullptr);
  EXPECT_TRUE(modal.messages.empty());
}

TEST_F(Slots, NamesTheScriptCannotCarryAreRefusedAloneAndTheOthersFillTheSlotsInOrder) {
  MakePicture("ok.png", 8, 8, 0xFFFF0000);
  MakePicture("two.png", 8, 8, 0xFFFF0000);
  MakePicture("a(1).png", 8, 8, 0xFFFF0000);
  AddPictures(5, {"ok.png", "a(1).png", "two.png"});
  ASSERT_EQ(modal.messages.size(), 1u);
  EXPECT_EQ(Utf8(modal.messages[0].text), "ファイル名に使えない文字が含まれています\na(1).png");
  EXPECT_EQ(Utf8(modal.messages[0].caption), "エラー");
  EXPECT_EQ(editor.pictures[5].fileName, "ok.png");
  EXPECT_EQ(editor.pictures[6].fileName, "two.png");
  EXPECT_EQ(editor.pictures[7].fileName, "");

  for (const char* bad : {"x=1.png", "b[2].png", "c;d.png", "e,f.png", "g)h.png"}) {
    modal.messages.clear();
    AddSounds(3, {bad});
    EXPECT_EQ(modal.messages.size(), 1u) << bad;
    EXPECT_EQ(editor.sounds[3].fileName, "") << bad;
  }
  modal.messages.clear();
  AddPictures(9, {std::string(252, 'n')});  // "pic/" + name would pass 255 bytes
  EXPECT_EQ(modal.messages.size(), 1u);

  // Names Windows cannot store: a backslash would even lead outside the chosen folder. Each
  // message says which rule the name breaks.
  const std::string character = "ファイル名に使えない文字が含まれています";
  const std::string device = "Windowsの予約されたデバイス名はファイル名に使えません";
  const std::pair<const char*, std::string> refused[] = {
      {"..\\x.png", character}, {"a\\b.png", character}, {"a\nb.png", character},
      {"x.png.", character},    {"x.png ", character},   {"a:b.png", character},
      {"a|b.png", character},   {"a<b.png", character},  {"a?b.png", character},
      {"a*b.png", character},   {"a\"b.png", character}, {"CON.png", device},
      {"lpt3", device},         {"conout$.png", device}, {"Aux .ogg", device}};
  for (const auto& [bad, reason] : refused) {
    modal.messages.clear();
    AddPictures(10, {bad});
    ASSERT_EQ(modal.messages.size(), 1u) << bad;
    EXPECT_EQ(Utf8(modal.messages[0].text), reason + "\n" + bad);
    EXPECT_EQ(editor.pictures[10].fileName, "") << bad;
    EXPECT_EQ(editor.pictures[10].fileData, nullptr) << bad;
  }
}

TEST_F(Slots, DoubleClickWithoutASelectedSlotDoesNothing) {
  dialog->ListSetCurSel(ids::kPictureList, -1);
  editor.AddPictureFiles();
  EXPECT_TRUE(modal.openRequests.empty());
}

TEST_F(Slots, DeleteKeyEmptiesTheSelectedSlotOnly) {
  MakePicture("p.png", 8, 8, 0xFFFF0000);
  AddPictures(7, {"p.png"});
  editor.pilot.animations[0][0].pic = 7;
  SelectListLine(*dialog, ids::kPictureList, 7);
  PressKey(*dialog, ids::kPictureList, Qt::Key_Delete);
  EXPECT_EQ(Line(ids::kPictureList, 7), "[07]--設定なし--");
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 7);
  EXPECT_EQ(editor.pictures[7].fileData, nullptr);
  EXPECT_EQ(editor.pictures[7].sprite.texture, nullptr);
  EXPECT_EQ(editor.pilot.animations[0][0].pic, 7);  // steps keep their numbers

  SelectListLine(*dialog, ids::kPictureList, 8);  // an empty slot: same text, same selection
  PressKey(*dialog, ids::kPictureList, Qt::Key_Delete);
  EXPECT_EQ(Line(ids::kPictureList, 8), "[08]--設定なし--");
  EXPECT_EQ(dialog->ListGetCurSel(ids::kPictureList), 8);
}

TEST_F(Slots, DeleteKeyOnAPlayingSoundStopsAndReleasesIt) {
  MakeClip("v.ogg");
  AddSounds(12, {"v.ogg"});
  ASSERT_NE(editor.sounds[12].voice.cursor, nullptr);
  SelectListLine(*dialog, ids::kSoundList, 12);  // selecting a sound plays it
  EXPECT_NE(
      std::find_if(sounds.log.begin(), sounds.log.end(),
                   [](const std::string& l) { return l.find(".Play(") != std::string::npos; }),
      sounds.log.end());
  PressKey(*dialog, ids::kSoundList, Qt::Key_Delete);
  EXPECT_EQ(Line(ids::kSoundList, 12), "[12-攻撃]--設定なし--");
  EXPECT_EQ(editor.sounds[12].voice.cursor, nullptr);
  EXPECT_EQ(sounds.LiveReferences(), 2);  // only the primary buffer and listener stay
}

// A click on a voice line stops every voice, the one still sounding included, before the
// line's own plays: two clips never sound over each other.
TEST_F(Slots, AVoiceLineClickStopsTheOtherVoicesBeforePlaying) {
  MakeClip("a.ogg");
  MakeClip("b.ogg");
  AddSounds(10, {"a.ogg"});
  AddSounds(12, {"b.ogg"});
  // The buffer that the click on a line started.
  auto played = [&](int line) {
    sounds.log.clear();
    SelectListLine(*dialog, ids::kSoundList, line);
    auto play = std::find_if(sounds.log.begin(), sounds.log.end(), [](const std::string& l) {
      return l.find(".Play(") != std::string::npos;
    });
    return play == sounds.log.end() ? std::string() : play->substr(0, play->find('.'));
  };
  const std::string first = played(10);
  ASSERT_FALSE(first.empty());
  const std::string second = played(12);
  ASSERT_FALSE(second.empty());
  ASSERT_NE(first, second);
  const auto stop = std::find(sounds.log.begin(), sounds.log.end(), first + ".Stop()");
  const auto play = std::find_if(sounds.log.begin(), sounds.log.end(), [&](const std::string& l) {
    return l.rfind(second + ".Play(", 0) == 0;
  });
  EXPECT_LT(stop - sounds.log.begin(), play - sounds.log.begin())
      << "the first voice is stopped before the second plays";
}

// Clips added through the open-file dialog or dropped on the list count against the pilot's
// one sound budget (made small here): the clip that would pass it is refused with the message
// of a refused sound buffer, and emptying or refilling a slot gives its clip's share back.
TEST_F(Slots, AddedAndDroppedClipsShareThePilotsSoundBudget) {
  SoundBudget& budget = SoundBudget::Pilot();
  budget.SetLimit(200000);
  const std::string dsFailed = Utf8(texts::T().dsSecondaryFailed);
  auto refusals = [&] {
    size_t n = 0;
    for (const auto& shown : modal.messages) n += Utf8(shown.text) == dsFailed;
    return n;
  };
  auto drop = [&](int line, const std::string& name) {
    DropFiles(*dialog, ids::kSoundList, line, {folder / name});
    windows.ProcessPendingEvents();
  };
  // One second of 22.05 kHz stereo: 88200 bytes; the large clip five times that.
  ASSERT_TRUE(fixtures::MakeOgg(folder / "a.ogg", 2, 22050, 1.0, 1));
  ASSERT_TRUE(fixtures::MakeOgg(folder / "large.ogg", 2, 22050, 5.0, 2));
  ASSERT_TRUE(fixtures::MakeOgg(folder / "b.ogg", 2, 22050, 1.0, 3));

  AddSounds(0, {"a.ogg", "large.ogg", "b.ogg"});
  EXPECT_EQ(refusals(), 1u);
  EXPECT_NE(editor.sounds[0].voice.cursor, nullptr);
  EXPECT_EQ(editor.sounds[1].voice.cursor, nullptr);
  // The refused clip's slot keeps its file, as when the device refuses a buffer.
  EXPECT_EQ(Line(ids::kSoundList, 1).rfind("[01]large.ogg - ", 0), 0u);
  EXPECT_TRUE(editor.sounds[1].HoldsFile());
  EXPECT_NE(editor.sounds[2].voice.cursor, nullptr);
  EXPECT_EQ(budget.Used(), 2 * 88200u);

  drop(5, "b.ogg");  // a third second would pass the budget
  EXPECT_EQ(refusals(), 2u);
  EXPECT_EQ(editor.sounds[5].voice.cursor, nullptr);
  EXPECT_EQ(budget.Used(), 2 * 88200u);

  SelectListLine(*dialog, ids::kSoundList, 0);
  PressKey(*dialog, ids::kSoundList, Qt::Key_Delete);  // emptied: its share goes back
  EXPECT_EQ(budget.Used(), 88200u);
  drop(5, "b.ogg");
  EXPECT_NE(editor.sounds[5].voice.cursor, nullptr);
  AddSounds(2, {"a.ogg"});  // refilled: the clip it held gives its share to the new one
  EXPECT_NE(editor.sounds[2].voice.cursor, nullptr);
  EXPECT_EQ(refusals(), 2u);
  EXPECT_EQ(budget.Used(), 2 * 88200u);
  editor.ClearPilot();
  EXPECT_EQ(budget.Used(), 0u);
  budget.SetLimit(kPilotSoundBudget);
}

// Pictures added through the open-file dialog or dropped on the list count against the pilot's
// one picture budget (made small here): the picture whose texture would pass it is refused with
// the message of that rule, keeps its file, and emptying or refilling a slot gives its
// picture's share back.
TEST_F(Slots, AddedAndDroppedPicturesShareThePilotsPictureBudget) {
  PictureBudget& budget = PictureBudget::Pilot();
  budget.SetLimit(2 * TextureBytes(64, 64));
  auto refusals = [&] {
    size_t n = 0;
    for (const auto& shown : modal.messages) n += shown.text == texts::T().pictureOverBudget;
    return n;
  };
  auto drop = [&](int line, const std::string& name) {
    DropFiles(*dialog, ids::kPictureList, line, {folder / name});
    windows.ProcessPendingEvents();
  };
  MakePicture("a.png", 64, 64, 0xFFFF0000);
  MakePicture("large.png", 129, 64, 0xFF00FF00);  // a 256 x 64 texture: never fits
  MakePicture("b.png", 60, 50, 0xFF0000FF);

  AddPictures(0, {"a.png", "large.png", "b.png"});
  EXPECT_EQ(refusals(), 1u);
  EXPECT_NE(editor.pictures[0].sprite.texture, nullptr);
  EXPECT_EQ(editor.pictures[1].sprite.texture, nullptr);
  EXPECT_EQ(Line(ids::kPictureList, 1).rfind("[01]large.png - ", 0), 0u);
  EXPECT_TRUE(editor.pictures[1].HoldsFile());
  EXPECT_NE(editor.pictures[2].sprite.texture, nullptr);
  EXPECT_EQ(budget.Used(), budget.Limit());

  drop(5, "b.png");  // a third texture would pass the budget
  EXPECT_EQ(refusals(), 2u);
  EXPECT_EQ(editor.pictures[5].sprite.texture, nullptr);

  SelectListLine(*dialog, ids::kPictureList, 0);
  PressKey(*dialog, ids::kPictureList, Qt::Key_Delete);  // emptied: its share goes back
  EXPECT_EQ(budget.Used(), TextureBytes(64, 64));
  drop(5, "b.png");
  EXPECT_NE(editor.pictures[5].sprite.texture, nullptr);
  AddPictures(2, {"a.png"});  // refilled: the picture it held gives its share to the new one
  EXPECT_NE(editor.pictures[2].sprite.texture, nullptr);
  EXPECT_EQ(refusals(), 2u);
  EXPECT_EQ(budget.Used(), budget.Limit());
  editor.ClearPilot();
  EXPECT_EQ(budget.Used(), 0u);
  budget.SetLimit(kPilotPictureBudget);
}

// A picture the editor cannot load says why, by the rule that refused it, and the slot keeps
// its file: a phone's 48 MP photo (under 8192 a side, over the pixel count), a side past
// 8192, and a JPEG cut in its scan and closed by an end marker.
TEST_F(Slots, ARefusedPictureIsToldByItsRule) {
  const std::string jpeg = picture_files::GreyJpeg(64, 48, false);
  struct Case {
    const char* name;
    std::string bytes;
    const std::string& message;
  };
  const texts::Texts& t = texts::T();
  const Case cases[] = {
      {"photo.jpg", picture_files::ClaimingSize(jpeg, 8000, 6000), t.pictureTooManyPixels},
      {"wide.jpg", picture_files::ClaimingSize(jpeg, 9000, 10), t.pictureSideTooLong},
      {"cut.jpg", picture_files::CutInScan(jpeg), t.pictureDamaged},
  };
  int slot = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::WriteFile(folder / c.name, c.bytes);
    modal.messages.clear();
    AddPictures(slot, {c.name});
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, c.message);
    EXPECT_EQ(editor.pictures[slot].sprite.texture, nullptr);
    EXPECT_TRUE(editor.pictures[slot].HoldsFile());
    ++slot;
  }
}

TEST_F(Slots, BoxesShowPicturesAtTheirSizes) {
  EXPECT_EQ(editor.pictureBox->GetWindowRect().Width(), 200);
  EXPECT_EQ(editor.pictureBox->GetWindowRect().Height(), 150);
  EXPECT_EQ(editor.stepPictureBox->GetWindowRect().Width(), 100);
  EXPECT_EQ(editor.stepPictureBox->GetWindowRect().Height(), 75);
  EXPECT_EQ(editor.animationPreviewBox->GetClientRect().Width(), 200);
  EXPECT_EQ(editor.animationPreviewBox->GetClientRect().Height(), 150);

  MakePicture("sq.png", 64, 64, 0xFFFF0000);
  AddPictures(3, {"sq.png"});
  SelectListLine(*dialog, ids::kPictureList, 4);  // an empty slot: plain grey
  EXPECT_EQ(PictureExtent(ids::kPictureBox), QSize(0, 0));
  SelectListLine(*dialog, ids::kPictureList, 3);
  QSize big = PictureExtent(ids::kPictureBox);
  EXPECT_NEAR(big.width(), 64, 2);
  EXPECT_NEAR(big.height(), 64, 2);
  EXPECT_EQ(Pixel(ids::kPictureBox, 10, 10), 0xFFFF0000u);

  editor.pilot.animations[2][0].pic = 3;
  SelectListLine(*dialog, ids::kAnimationList, 2);
  SelectListLine(*dialog, ids::kStepList, 0);
  QSize small = PictureExtent(ids::kStepPictureBox);
  EXPECT_NEAR(small.width(), 32, 2);
  EXPECT_NEAR(small.height(), 32, 2);
}

TEST_F(Slots, OnlyAPictureChoiceRedrawsTheStepBox) {
  MakePicture("red.png", 40, 40, 0xFFFF0000);
  MakePicture("blue.png", 40, 40, 0xFF0000FF);
  AddPictures(1, {"red.png", "blue.png"});
  editor.pilot.animations[0][0].pic = 1;
  SelectListLine(*dialog, ids::kAnimationList, 0);
  SelectListLine(*dialog, ids::kStepList, 0);
  EXPECT_EQ(Pixel(ids::kStepPictureBox, 5, 5), 0xFFFF0000u);

  // Draw something else into the step box behind the editor's back: a sound choice must not
  // redraw it, a picture choice must.
  DirectGraphics::Instance().device->BeginScene();
  DirectGraphics::Instance().device->Clear(0, nullptr, ClearFlags::Target, 0xFF00FF00, 1, 0);
  DirectGraphics::Instance().device->EndScene();
  DirectGraphics::Instance().device->Present(editor.stepPictureBox);
  SelectComboLine(*dialog, ids::kSoundCombo, 3);
  EXPECT_EQ(Pixel(ids::kStepPictureBox, 5, 5), 0xFF00FF00u);
  SelectComboLine(*dialog, ids::kPictureCombo, 2);
  EXPECT_EQ(Pixel(ids::kStepPictureBox, 5, 5), 0xFF0000FFu);
}

}  // namespace
