// One pilot's pictures have one budget (made small here, except for the hostile pilot): an
// open, on any number of workers, refuses the picture whose texture would pass it with the
// message of that rule and loads the others; a picture's share goes back when its slot is
// emptied or the pilot is cleared, as opening another pilot does.
#include <filesystem>
#include <string>
#include <vector>

#include "files/current_folder.h"
#include "graphics/direct_graphics.h"
#include "graphics/offscreen_window.h"
#include "graphics/picture_budget.h"
#include "pilot/decode_pool.h"
#include "pilot/pilot_folder.h"
#include "resources/texts.h"
#include "tests/common/picture_files.h"
#include "tests/pilot/pilot_test.h"

namespace {

using picture_files::ClaimingSize;
using picture_files::GreyJpeg;

// Room for the pilot's small pictures (two 64 x 64 textures and a 64 x 32 one), not for its
// large one (256 x 128).
constexpr uint64_t kLimit = 3 * TextureBytes(64, 64);
constexpr uint64_t kSmallHeld = 2 * TextureBytes(64, 64) + TextureBytes(64, 32);

class PictureBudgetOpenTest : public PilotTest {
 protected:
  void SetUp() override {
    PilotTest::SetUp();
    ASSERT_EQ(DirectGraphics::Instance().InitDevice(&window_, 200, 150), 1);
    PictureBudget::Pilot().SetLimit(kLimit);
    PictureBudget::Pilot().ResetPeak();
    std::filesystem::create_directories("m/pic");
    fixtures::WriteFile("m/pic/a.jpg", GreyJpeg(64, 64, false));
    fixtures::WriteFile("m/pic/large.jpg", GreyJpeg(200, 100, true));
    fixtures::WriteFile("m/pic/b.jpg", GreyJpeg(50, 60, true));
    fixtures::WriteFile("m/pic/c.jpg", GreyJpeg(40, 30, false));
    fixtures::WriteFile("m/pilot.spt",
                        "LoadPic(0,\tpic/a.jpg);\r\n"
                        "LoadPic(1,\tpic/large.jpg);\r\n"  // would pass the budget
                        "LoadPic(2,\tpic/b.jpg);\r\n"
                        "LoadPic(3,\tpic/c.jpg);\r\n");
  }
  void TearDown() override {
    PilotTest::TearDown();
    EXPECT_EQ(PictureBudget::Pilot().Used(), 0u);  // cleared: everything given back
    PictureBudget::Pilot().SetLimit(kPilotPictureBudget);
    DirectGraphics::Instance().Shutdown();
  }

  void Open(const std::string& script, unsigned workers) {
    DecodePool pool(workers);
    EXPECT_TRUE(OpenPilot(script, nullptr, pool).scriptRead);
    ASSERT_TRUE(EnterFolder(dir.path()));
  }
  static std::vector<bool> Textures(int n) {
    std::vector<bool> made;
    for (int i = 0; i < n; ++i) made.push_back(editor().pictures[i].sprite.texture != nullptr);
    return made;
  }

 private:
  OffscreenWindow window_{200, 150};
};

TEST_F(PictureBudgetOpenTest, ThePictureThatWouldPassTheBudgetIsRefusedWithTheMessage) {
  for (unsigned workers : {0u, 1u, 2u, 4u}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("workers " + std::to_string(workers) + ", round " + std::to_string(round));
      modal.messages.clear();
      PictureBudget::Pilot().ResetPeak();
      Open("m/pilot.spt", workers);
      ASSERT_EQ(modal.messages.size(), 1u);
      EXPECT_EQ(modal.messages[0].text, texts::T().pictureOverBudget);
      EXPECT_EQ(modal.messages[0].caption, texts::T().error);
      EXPECT_EQ(Textures(4), (std::vector<bool>{true, false, true, true}));
      // The refused picture's slot keeps its file, to be saved with the pilot.
      EXPECT_EQ(editor().pictures[1].fileName, "large.jpg");
      EXPECT_TRUE(editor().pictures[1].HoldsFile());
      EXPECT_EQ(editor().pictures[1].fault, PictureFault::OverBudget);
      EXPECT_EQ(PictureBudget::Pilot().Used(), kSmallHeld);
      EXPECT_LE(PictureBudget::Pilot().Peak(), kLimit);
      editor().ClearPilot();
      EXPECT_EQ(PictureBudget::Pilot().Used(), 0u);
    }
  }
}

// Emptying a slot gives its picture's share back, and so does opening another pilot: a picture
// that fits only once the first pilot is gone loads.
TEST_F(PictureBudgetOpenTest, EmptyingASlotOrOpeningAnotherPilotGivesTheShareBack) {
  Open("m/pilot.spt", 2);
  ASSERT_EQ(PictureBudget::Pilot().Used(), kSmallHeld);
  editor().pictures[0].Clear();
  EXPECT_EQ(PictureBudget::Pilot().Used(), kSmallHeld - TextureBytes(64, 64));

  std::filesystem::create_directories("n/pic");
  fixtures::WriteFile("n/pic/d.jpg", GreyJpeg(100, 90, false));  // 128 x 128: the whole limit
  fixtures::WriteFile("n/pilot.spt", "LoadPic(7,\tpic/d.jpg);\r\n");
  PictureBudget::Pilot().SetLimit(TextureBytes(128, 128));
  modal.messages.clear();
  Open("n/pilot.spt", 2);
  EXPECT_TRUE(modal.messages.empty());
  EXPECT_NE(editor().pictures[7].sprite.texture, nullptr);
  EXPECT_EQ(PictureBudget::Pilot().Used(), TextureBytes(128, 128));
}

// Fifty small files whose headers claim the largest picture, as a hostile download would
// carry them, within the real budget: each is refused as a cut file, and the pilot never held
// more than the budget of them at once (before the budget, an open took 13 GB).
TEST_F(PictureBudgetOpenTest, FiftyHeadersClaimingTheLargestPictureStayWithinTheBudget) {
  PictureBudget::Pilot().SetLimit(kPilotPictureBudget);
  PictureBudget::Pilot().ResetPeak();
  std::filesystem::create_directories("h/pic");
  fixtures::WriteFile("h/pic/x.jpg", ClaimingSize(GreyJpeg(16, 16, true), 8192, 4096));
  std::string script;
  for (int slot = 0; slot < PilotEditor::kSlotCount; ++slot)
    script += "LoadPic(" + std::to_string(slot) + ",\tpic/x.jpg);\r\n";
  fixtures::WriteFile("h/pilot.spt", script);
  Open("h/pilot.spt", 4);
  EXPECT_EQ(modal.messages.size(), size_t(PilotEditor::kSlotCount));
  for (int slot = 0; slot < PilotEditor::kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(editor().pictures[slot].sprite.texture, nullptr);
    EXPECT_EQ(editor().pictures[slot].fault, PictureFault::Damaged);
  }
  for (const auto& shown : modal.messages) EXPECT_EQ(shown.text, texts::T().pictureDamaged);
  EXPECT_LE(PictureBudget::Pilot().Peak(), kPilotPictureBudget);
  EXPECT_EQ(PictureBudget::Pilot().Used(), 0u);
}

}  // namespace
