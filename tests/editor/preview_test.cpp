// The preview player in the real editor window, frame by frame, with a clock that only moves
// when told to and the recording sound system.
#include <algorithm>

#include "app/frame/system_manager.h"
#include "graphics/direct_graphics.h"
#include "graphics/preview/preview_scene.h"
#include "graphics/testing/test_device.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

// Time passes only through Sleep, so frames take no real time, and the sleep count tells whether a
// frame ran in full or was skipped.
class StillClock : public Clock {
 public:
  uint32_t Milliseconds() override { return now; }
  void Sleep(uint32_t ms) override {
    now += ms;
    ++sleeps;
  }
  uint32_t now = 0;
  int sleeps = 0;
};

constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class Preview : public EditorTest {
 protected:
  // Has to happen in the constructor, since EditorTest::SetUp reads the pointer when it installs
  // the graphics system.
  Preview() { graphicsSystem = &devices; }
  void SetUp() override {
    EditorTest::SetUp();
    // The SystemManager outlives the fixture, so TearDown must put the real clock back before this
    // member is destroyed.
    system.clock = &clock;
    system.scene = std::make_unique<PreviewScene>();
    system.RunFrame();  // the first tick only switches to the running state
    MakePicture("red.png", 50, 50, kRed);
    MakePicture("blue.png", 50, 50, kBlue);
    // Steps in the tests below refer to these slots: picture 4 is red and picture 7 is blue.
    AddPictures(4, {"red.png"});
    AddPictures(7, {"blue.png"});
  }
  void TearDown() override {
    // The scene goes before the base TearDown shuts the graphics device down.
    system.scene.reset();
    system.clock = &SystemClock();
    EditorTest::TearDown();
  }
  // Puts the steps straight into the pilot and presses the play button. Nothing advances until the
  // test calls RunFrame, and a second press stops the preview.
  void Play(int animation, std::vector<AnimationStep> steps) {
    editor.pilot.animations[animation].Clear();
    for (const auto& s : steps) editor.pilot.animations[animation].Append(s);
    SelectListLine(*dialog, ids::kAnimationList, animation);
    ClickButton(*dialog, ids::kPlay);
  }
  QRgb Shown() { return Pixel(ids::kAnimationPreviewBox, 10, 10); }
  // Counts over the whole log since the fixture was made, so a test that adds sounds first
  // compares with an earlier count.
  int Plays() {
    return static_cast<int>(
        std::count_if(sounds.log.begin(), sounds.log.end(),
                      [](const std::string& l) { return l.find(".Play(") != std::string::npos; }));
  }

  TestDeviceSystem devices;
  StillClock clock;
  SystemManager& system = SystemManager::Instance();
};

TEST_F(Preview, AnAnimationWithoutStepsStopsOnTheFirstFrame) {
  Play(0, {});
  EXPECT_EQ(Text(ids::kPlay), "停止");
  system.RunFrame();
  EXPECT_FALSE(editor.previewPlaying);
  EXPECT_EQ(Text(ids::kPlay), "再生");
  EXPECT_EQ(Shown(), kGrey);
}

TEST_F(Preview, EachStepShowsForItsFrames) {
  Play(1, {AnimationStep{3, 4, -1}, AnimationStep{2, 7, -1}});
  std::vector<QRgb> shown;
  for (int frame = 1; frame <= 7; ++frame) {
    system.RunFrame();
    shown.push_back(Shown());
  }
  // Waits of 3 and 2 give red in frames 1 to 3 and blue in frames 4 and 5. Frame 6 finds no
  // further step and ends the preview, and frame 7 stays idle.
  EXPECT_EQ(shown, (std::vector<QRgb>{kRed, kRed, kRed, kBlue, kBlue, kGrey, kGrey}));
  EXPECT_EQ(Text(ids::kPlay), "再生");
  EXPECT_EQ(Plays(), 0);                                         // steps without sound start none
  EXPECT_EQ(Pixel(ids::kAnimationPreviewBox, 100, 100), kGrey);  // a small picture, grey around
}

TEST_F(Preview, ZeroTimeStepsStartTheirVoicesInTheSameFrame) {
  MakeClip("a.ogg");
  MakeClip("b.ogg");
  AddSounds(2, {"a.ogg", "b.ogg"});
  int before = Plays();
  Play(0, {AnimationStep{0, 4, 2}, AnimationStep{5, 7, 3}});
  system.RunFrame();
  // The first step waits 0 frames, so the same frame starts its voice, moves on to step 1 and
  // starts that voice as well.
  EXPECT_EQ(Plays() - before, 2);
  EXPECT_EQ(editor.previewStep, 1);
  for (int frame = 1; frame <= 5; ++frame) {
    EXPECT_EQ(Shown(), kBlue) << frame;
    system.RunFrame();
  }
  EXPECT_EQ(Shown(), kGrey);
  EXPECT_EQ(Plays() - before, 2);
}

TEST_F(Preview, StoppingHaltsTheAdvanceAndLeavesVoicesPlaying) {
  MakeClip("a.ogg");
  AddSounds(2, {"a.ogg"});
  Play(0, {AnimationStep{10, 4, 2}});
  system.RunFrame();
  size_t logged = sounds.log.size();
  ClickButton(*dialog, ids::kPlay);
  EXPECT_EQ(Text(ids::kPlay), "再生");
  system.RunFrame();
  EXPECT_EQ(Shown(), kGrey);
  // The full wait of 10 remains: the first frame only begins the step, and the frame after the
  // stop counts nothing down.
  EXPECT_EQ(editor.previewFramesLeft, 10);
  EXPECT_EQ(sounds.log.size(), logged);  // no Stop reached the playing voice
}

TEST_F(Preview, SlotsOutsideTheTablesDrawAndPlayNothing) {
  // The first step lasts two frames, so the third RunFrame reaches the second step and its
  // negative picture number.
  Play(0, {AnimationStep{2, 60, 55}, AnimationStep{2, -5, 49}});
  system.RunFrame();
  EXPECT_EQ(Shown(), kGrey);
  system.RunFrame();
  system.RunFrame();
  EXPECT_EQ(Shown(), kGrey);
  EXPECT_EQ(Plays(), 0);
}

TEST_F(Preview, ALostDevicePausesPlaybackWhereItStood) {
  Play(0, {AnimationStep{3, 4, -1}, AnimationStep{2, 7, -1}});
  system.RunFrame();
  system.RunFrame();
  devices.lastDevice->Lose();
  system.RunFrame();  // frame 3 advances, then its present finds the device lost
  EXPECT_EQ(DirectGraphics::Instance().deviceLost, 1);
  // Taken after the frame that noticed the loss; the five frames that follow must leave all three
  // values alone.
  int step = editor.previewStep, left = editor.previewFramesLeft, sleeps = clock.sleeps;
  for (int i = 0; i < 5; ++i) system.RunFrame();
  EXPECT_EQ(editor.previewStep, step);
  EXPECT_EQ(editor.previewFramesLeft, left);
  EXPECT_EQ(clock.sleeps, sleeps);  // skipped frames do not sleep

  // The device stays lost until this call, which is why the frames above remained paused however
  // often they ran.
  devices.lastDevice->MakeResettable();
  system.RunFrame();  // recovered: frame 4 shows the second step
  EXPECT_EQ(DirectGraphics::Instance().deviceLost, 0);
  EXPECT_EQ(Shown(), kBlue);
  // Frame 5 uses up the second step's wait of 2, and frame 6 finds no step left and ends the
  // preview.
  system.RunFrame();
  system.RunFrame();
  EXPECT_FALSE(editor.previewPlaying);
}

}  // namespace
