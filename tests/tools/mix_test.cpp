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
#include "tests/tools/eight_voices.h"
#include "tools/box_render.h"
#include "tools/tool_session.h"

namespace {

TEST(LoopbackMix, EightVoicesStartedTogetherStayWithinFullScale) {
  fixtures::TempDir dir;
  const std::string script = MakeEightVoices(dir / "p");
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
