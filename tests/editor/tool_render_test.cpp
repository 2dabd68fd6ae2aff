// pilot-tool render against the editor's own boxes: the same pilot opened in the real editor
// window and drawn by the tool must give the same pixels.
#include <QImage>
#include <filesystem>

#include "app/frame/system_manager.h"
#include "graphics/pixel_scale.h"
#include "graphics/preview/preview_scene.h"
#include "tests/common/tool_run.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace qt_test_driver;

class StillClock : public Clock {
 public:
  uint32_t Milliseconds() override { return 0; }
  void Sleep(uint32_t) override {}
};

// Pixels that differ between two pictures of the same size, counted.
int Differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      differ += (a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u);
  return differ;
}

class ToolRender : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    system.clock = &clock;
    system.scene = std::make_unique<PreviewScene>();
    system.RunFrame();  // the first tick only switches to the running state

    // A picture larger than the box with a half-transparent band, and a small one.
    const std::string p = folder / "p";
    std::filesystem::create_directories(p + "/pic");
    PixelBuffer big(300, 200);
    for (int y = 0; y < big.Height(); ++y)
      for (int x = 0; x < big.Width(); ++x)
        big.Row(y)[x] = qRgba(x % 256, y, (x * y) % 256, y > 60 && y < 90 ? 128 : 255);
    ASSERT_TRUE(fixtures::WritePicture(p + "/pic/big.png", big));
    ASSERT_TRUE(fixtures::MakeSolidPicture(p + "/pic/small.png", 40, 30, qRgba(20, 200, 60, 255)));
    fixtures::WriteFile(p + "/pilot.spt",
                        "LoadPic(0,\tpic/big.png);\r\nLoadPic(3,\tpic/small.png);\r\n"
                        "Animation(2)\r\n#3; ChangePic(3);\r\n#4; ChangePic(0);\r\n");
    script = p + "/pilot.spt";
    modal.openAnswers.push_back(OpenFileChoice{p, {"pilot.spt"}});
    ChooseMenuItem(*dialog, ids::kMenuOpen);
    ASSERT_TRUE(editor.pictures[0].sprite.texture);
  }
  void TearDown() override {
    system.scene.reset();
    system.clock = &SystemClock();
    EditorTest::TearDown();
  }
  QImage Render(const std::string& what) {
    const std::string out = folder / "out.png";
    std::filesystem::remove(out);
    ToolRun run = RunTool("render " + Quote(script) + " " + what + " -o " + Quote(out));
    EXPECT_EQ(run.status, 0) << what << "\n" << run.out << run.err;
    return QImage(QString::fromStdString(out));
  }

  std::string script;
  StillClock clock;
  SystemManager& system = SystemManager::Instance();
};

TEST_F(ToolRender, PictureIsWhatThePictureBoxShows) {
  for (int slot : {0, 3, 9}) {  // larger than the box, smaller, empty
    SelectListLine(*dialog, ids::kPictureList, slot);
    QImage box = GrabClient(*dialog, ids::kPictureBox);
    QImage drawn = Render("--picture " + std::to_string(slot));
    EXPECT_EQ(drawn.size(), QSize(200, 150));
    // The box's sunken edge leaves a client area of a little less than the drawing area, and
    // the device's present stretches the drawing area onto it with its own smooth filter.
    const QImage opaque = drawn.convertToFormat(QImage::Format_RGB32);
    QImage presented(box.size(), QImage::Format_RGB32);
    ScalePixels(reinterpret_cast<const uint32_t*>(opaque.constBits()), uint32_t(opaque.width()),
                uint32_t(opaque.height()), size_t(opaque.bytesPerLine() / 4),
                reinterpret_cast<uint32_t*>(presented.bits()), uint32_t(presented.width()),
                uint32_t(presented.height()), size_t(presented.bytesPerLine() / 4), true);
    EXPECT_EQ(Differences(presented, box), 0) << slot;
  }
}

TEST_F(ToolRender, AnimationFrameIsWhatThePreviewBoxShows) {
  SelectListLine(*dialog, ids::kAnimationList, 2);
  ClickButton(*dialog, ids::kPlay);
  for (int frame = 0; frame <= 7; ++frame) {
    system.RunFrame();
    if (frame != 0 && frame != 2 && frame != 3 && frame != 7) continue;
    QImage box = GrabClient(*dialog, ids::kAnimationPreviewBox);
    QImage drawn = Render("--animation 2 --frame " + std::to_string(frame));
    EXPECT_EQ(drawn.size(), QSize(200, 150));
    EXPECT_EQ(Differences(drawn, box), 0) << frame;
  }
}

}  // namespace
