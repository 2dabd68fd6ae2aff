// What pilot-tool holds of a pilot's sound and pictures: dump and check hold no samples or
// texels whatever the files (measured on the programs as they run), and check judges the clips
// against the pilot's sound budget from their facts alone (run in this process, with the budget
// made small).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/picture_budget.h"
#include "pilot/pilot_editor.h"
#include "sound/sound_budget.h"
#include "tests/common/ogg_encoder.h"
#include "tests/common/picture_files.h"
#include "tests/common/tool_run.h"
#include "tests/pilot/fixtures.h"
#include "tools/pilot_check.h"
#include "tools/tool_session.h"

namespace {

// The peak resident size in kB of pilot-tool run with arguments (its output discarded).
long ToolPeakKb(const std::vector<std::string>& arguments, int* status) {
  std::vector<std::string> words = {ToolProgram()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int waited = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &waited, 0, &usage) != child) return -1;
  *status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  return usage.ru_maxrss;
}

// A pilot of one clip: seconds of silence, 44.1 kHz stereo.
std::string MakeClipPilot(const std::string& folder, double seconds) {
  std::filesystem::create_directories(folder + "/ogg");
  fixtures::WriteFile(folder + "/ogg/v.ogg",
                      fixtures::EncodeSilence(2, 44100, static_cast<size_t>(seconds * 44100)));
  fixtures::WriteFile(folder + "/pilot.spt", "LoadOgg(0,\togg/v.ogg);\r\n");
  fixtures::WriteFile(folder + "/pilot.txt", "M");  // a pilot without a name is an error
  return folder + "/pilot.spt";
}

// A one-minute clip (10.6 MB of PCM) takes dump and check no more memory than a blink of one:
// they decode the clips for their facts through a small buffer.
TEST(ToolMemory, DumpAndCheckHoldNoSamples) {
  fixtures::TempDir dir;
  const std::string blink = MakeClipPilot(dir / "blink", 0.1);
  const std::string minute = MakeClipPilot(dir / "minute", 60);
  for (const char* command : {"dump", "check"}) {
    SCOPED_TRACE(command);
    int status = -1;
    const long small = ToolPeakKb({command, blink}, &status);
    ASSERT_EQ(status, 0);
    const long large = ToolPeakKb({command, minute}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(large - small, 4 * 1024) << small << " kB, then " << large << " kB";
  }
}

// What fifty refused pictures may add to dump and check. The sanitizer's shadow and quarantine
// of each decode's coefficient block (64 MiB, never touched beyond its first rows) add about
// 110 MB there; without the rules, the pictures take gigabytes either way.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PILOT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PILOT_ADDRESS_SANITIZER)
constexpr long kPictureBoundKb = 192 * 1024;
#else
constexpr long kPictureBoundKb = 16 * 1024;
#endif

// A pilot of 50 picture slots of one file.
std::string MakePicturePilot(const std::string& folder, const std::string& picture) {
  std::filesystem::create_directories(folder + "/pic");
  fixtures::WriteFile(folder + "/pic/p.jpg", picture);
  std::string script;
  for (int slot = 0; slot < PilotEditor::kSlotCount; ++slot)
    script += "LoadPic(" + std::to_string(slot) + ",\tpic/p.jpg);\r\n";
  fixtures::WriteFile(folder + "/pilot.spt", script);
  fixtures::WriteFile(folder + "/pilot.txt", "M");
  return folder + "/pilot.spt";
}

// Fifty slots of a small progressive JPEG whose header claims 8192 x 4096 (before, check took
// 6.8 GB and dump 3.6 GB of them, and said nothing) take dump and check no more memory than
// fifty slots of a small picture: pictures are decoded for their facts through one row, and a
// file that ends before its picture does is refused at the first sign of it.
TEST(ToolMemory, DumpAndCheckHoldNoTexels) {
  fixtures::TempDir dir;
  const std::string small = MakePicturePilot(dir / "small", picture_files::GreyJpeg(16, 16, true));
  const std::string hostile = MakePicturePilot(
      dir / "hostile",
      picture_files::ClaimingSize(picture_files::GreyJpeg(16, 16, true), 8192, 4096));
  for (const char* command : {"dump", "check"}) {
    SCOPED_TRACE(command);
    int status = -1;
    const long base = ToolPeakKb({command, small}, &status);
    ASSERT_EQ(status, 0);
    const long large = ToolPeakKb({command, hostile}, &status);
    ASSERT_EQ(status, std::string(command) == "check" ? 1 : 0);  // check reports them
    EXPECT_LT(large - base, kPictureBoundKb) << base << " kB, then " << large << " kB";
  }
}

TEST(ToolMemory, CheckJudgesClipsFromTheirFactsWithinTheBudget) {
  fixtures::TempDir dir;
  const std::string p = dir / "p";
  std::filesystem::create_directories(p + "/ogg");
  // One second of 22.05 kHz stereo: 88200 bytes; a mono second counts as much.
  ASSERT_TRUE(fixtures::MakeOgg(p + "/ogg/a.ogg", 2, 22050, 1.0, 1));
  ASSERT_TRUE(fixtures::MakeOgg(p + "/ogg/large.ogg", 2, 22050, 5.0, 2));
  ASSERT_TRUE(fixtures::MakeOgg(p + "/ogg/b.ogg", 1, 22050, 1.0, 3));
  fixtures::WriteFile(p + "/pilot.spt",
                      "LoadOgg(0,\togg/a.ogg);\r\nLoadOgg(1,\togg/large.ogg);\r\n"
                      "LoadOgg(2,\togg/b.ogg);\r\n");
  char start[PATH_MAX];
  ASSERT_NE(::getcwd(start, sizeof start), nullptr);
  SoundBudget& budget = SoundBudget::Pilot();
  budget.SetLimit(200000);
  budget.ResetPeak();

  {
    ToolSession session;
    PilotCheck check;
    ASSERT_TRUE(session.Open(p + "/pilot.spt", &check, SlotDecode::Facts));  // as RunCheck opens
    check.Finish();
    int overBudget = 0;
    for (const CheckProblem& problem : check.problems) {
      EXPECT_NE(problem.kind, CheckKind::ClipUndecodable) << problem.text;
      if (problem.kind != CheckKind::ClipOverBudget) continue;
      ++overBudget;
      EXPECT_TRUE(IsError(problem.kind));
      EXPECT_EQ(problem.line, 2);
      EXPECT_EQ(problem.slot, 1);
      EXPECT_EQ(problem.file, "ogg/large.ogg");
    }
    EXPECT_EQ(overBudget, 1);
    // Facts only: every clip summed up, none held.
    const PilotEditor& editor = PilotEditor::Instance();
    for (int slot = 0; slot < 3; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_TRUE(editor.sounds[slot].facts);
      EXPECT_EQ(editor.sounds[slot].voice.cursor, nullptr);
    }
    EXPECT_EQ(budget.Peak(), 0u);
  }
  budget.SetLimit(kPilotSoundBudget);
  ASSERT_EQ(::chdir(start), 0);
}

// check adds the pictures' textures up in the script's order against the picture budget (made
// small here), from facts decoded through one row: no texel is held, and the decodes' own
// memory (a progressive JPEG's coefficients) is taken from the budget only while they run.
TEST(ToolMemory, CheckJudgesPicturesFromTheirFactsWithinTheBudget) {
  fixtures::TempDir dir;
  const std::string p = dir / "p";
  std::filesystem::create_directories(p + "/pic");
  fixtures::WriteFile(p + "/pic/a.jpg", picture_files::GreyJpeg(64, 64, true));
  fixtures::WriteFile(p + "/pic/large.jpg", picture_files::GreyJpeg(200, 100, true));
  fixtures::WriteFile(p + "/pic/b.jpg", picture_files::GreyJpeg(50, 60, true));
  fixtures::WriteFile(p + "/pilot.spt",
                      "LoadPic(0,\tpic/a.jpg);\r\nLoadPic(1,\tpic/large.jpg);\r\n"
                      "LoadPic(2,\tpic/b.jpg);\r\n");
  char start[PATH_MAX];
  ASSERT_NE(::getcwd(start, sizeof start), nullptr);
  PictureBudget& budget = PictureBudget::Pilot();
  budget.SetLimit(3 * TextureBytes(64, 64));  // a 256 x 128 texture passes it
  budget.ResetPeak();
  {
    ToolSession session(ToolSession::WithoutDevices{});  // as RunCheck opens
    PilotCheck check;
    ASSERT_TRUE(session.Open(p + "/pilot.spt", &check, SlotDecode::Facts));
    check.Finish();
    int overBudget = 0;
    for (const CheckProblem& problem : check.problems) {
      EXPECT_NE(problem.kind, CheckKind::PictureUndecodable) << problem.text;
      if (problem.kind != CheckKind::PictureOverBudget) continue;
      ++overBudget;
      EXPECT_TRUE(IsError(problem.kind));
      EXPECT_EQ(problem.line, 2);
      EXPECT_EQ(problem.slot, 1);
      EXPECT_EQ(problem.file, "pic/large.jpg");
    }
    EXPECT_EQ(overBudget, 1);
    const PilotEditor& editor = PilotEditor::Instance();
    for (int slot = 0; slot < 3; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_TRUE(editor.pictures[slot].facts);
      EXPECT_EQ(editor.pictures[slot].sprite.texture, nullptr);
    }
    EXPECT_GT(budget.Peak(), 0u);
    EXPECT_EQ(budget.Used(), 0u);
  }
  budget.SetLimit(kPilotPictureBudget);
  ASSERT_EQ(::chdir(start), 0);
}

}  // namespace
