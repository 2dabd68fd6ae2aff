// The loopback mix that a video's sound is made from: never past full scale, however many
// voices play at once, so every encoder gets what the preview's sound card plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/pilot/fixtures.h"
#include "tools/box_render.h"
#include "tools/tool_session.h"

namespace {

// Eight slots of one 0.5 s tone of amplitude 0.4, all started in frame 10 (steps of display time
// 0 pass in the frame they begin): together they reach 3.2 times full scale.
std::string MakeEightVoices(const fixtures::TempDir& dir) {
  const std::string p = dir / "p";
  std::filesystem::create_directories(p + "/ogg");
  EXPECT_TRUE(fixtures::MakeOgg(p + "/ogg/v.ogg", 1, 48000, 0.5));
  std::string script;
  for (int slot = 0; slot < 8; ++slot)
    script += "LoadOgg(" + std::to_string(slot) + ",\togg/v.ogg);\r\n";
  script += "Animation(0)\r\n#10;\r\n";
  for (int slot = 0; slot < 8; ++slot) script += "#0; PlayOgg(" + std::to_string(slot) + ");\r\n";
  script += "#40;\r\n";
  fixtures::WriteFile(p + "/pilot.spt", script);
  return p + "/pilot.spt";
}

TEST(LoopbackMix, EightVoicesStartedTogetherStayWithinFullScale) {
  fixtures::TempDir dir;
  const std::string script = MakeEightVoices(dir);
  char start[PATH_MAX];
  ASSERT_NE(::getcwd(start, sizeof start), nullptr);
  {
    constexpr int kRate = 48000, kFrameSamples = 768;  // one 16 ms frame
    ToolSession session(kRate);
    OpenAlSoundSystem* mixer = session.Loopback();
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(session.Open(script));
    PreviewBox box(0);
    std::vector<float> mix(2 * kFrameSamples);
    float peak = 0;
    int atFullScale = 0;
    for (;;) {
      box.NextFrame();
      if (!box.Playing()) break;
      ASSERT_TRUE(mixer->Render(mix.data(), kFrameSamples));
      for (float sample : mix) {
        peak = std::max(peak, std::fabs(sample));
        atFullScale += std::fabs(sample) == 1.0f;
      }
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(atFullScale, 1000);  // the eight voices do drive it past full scale
  }
  ASSERT_EQ(::chdir(start), 0);
}

}  // namespace
