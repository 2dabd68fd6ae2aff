// One pilot's pictures have one budget: a picture takes its texture's share (and what the
// decoder holds meanwhile) from its header before it is decoded, is refused undecoded when the
// share does not fit, keeps only its texels' share after the decode, and gives everything back
// when its decode fails. A decode that does not fit waits for the decodes in progress, which
// may give their share back.
#include "graphics/picture_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "graphics/texture_loader.h"
#include "tests/common/picture_files.h"

namespace {

using picture_files::ClaimingSize;
using picture_files::CutInScan;
using picture_files::GreyJpeg;

DecodedPicture Decode(const std::string& file, PictureBudget& budget) {
  return DecodePicture(reinterpret_cast<const uint8_t*>(file.data()), file.size(), kDefaultSize,
                       kDefaultSize, kFormatUnknown, kFilterNone, 0, &budget);
}

static_assert(50 * TextureBytes(2048, 2048) <= kPilotPictureBudget,
              "a full pilot of 2048 x 2048 pictures fits");

TEST(PictureBudget, APictureTakesItsTexturesShareBeforeItIsDecoded) {
  PictureBudget budget(2 * TextureBytes(64, 64));
  {
    // 40 x 30 lands in a 64 x 32 texture; the decoder's progressive coefficients count only
    // while it decodes.
    const DecodedPicture a = Decode(GreyJpeg(40, 30, true), budget);
    ASSERT_EQ(a.fault, PictureFault::None);
    EXPECT_EQ(budget.Used(), TextureBytes(64, 32));
    EXPECT_GT(budget.Peak(), TextureBytes(64, 32));
    // A header claiming 8192 x 4096 is refused before a byte of its data is read: undecoded,
    // it would be refused as damaged.
    const DecodedPicture huge = Decode(ClaimingSize(GreyJpeg(16, 16, true), 8192, 4096), budget);
    EXPECT_EQ(huge.fault, PictureFault::OverBudget);
    EXPECT_EQ(huge.texels.Bits(), nullptr);
    // A header over the pixel count is refused by that rule, before the budget is asked.
    EXPECT_EQ(Decode(ClaimingSize(GreyJpeg(16, 16, false), 8000, 6000), budget).fault,
              PictureFault::TooManyPixels);
    // A picture that fails in its decode gives its whole share back.
    EXPECT_EQ(Decode(CutInScan(GreyJpeg(64, 48, false)), budget).fault, PictureFault::Damaged);
    EXPECT_EQ(budget.Used(), TextureBytes(64, 32));
    // What is left fits exactly.
    const DecodedPicture b = Decode(GreyJpeg(64, 64, false), budget);
    const DecodedPicture c = Decode(GreyJpeg(33, 17, false), budget);  // 64 x 32 again
    EXPECT_EQ(b.fault, PictureFault::None);
    EXPECT_EQ(c.fault, PictureFault::None);
    EXPECT_EQ(budget.Used(), budget.Limit());
    EXPECT_EQ(Decode(GreyJpeg(1, 1, false), budget).fault, PictureFault::OverBudget);
  }
  EXPECT_EQ(budget.Used(), 0u);  // the decoded pictures went, and their shares with them
}

// A decode that does not fit waits while another is in progress, since that one may fail and
// give its share back; with none in progress it is refused at once.
TEST(PictureBudget, ADecodeWaitsForThoseInProgress) {
  PictureBudget budget(100);
  PictureReservation first(&budget, 60);
  ASSERT_TRUE(first.held());
  std::atomic<bool> done{false};
  bool secondHeld = false;
  std::thread second([&] {
    PictureReservation waiting(&budget, 60);
    secondHeld = waiting.held();
    done = true;
    waiting.Settle(60);
    // kept until the thread ends
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done);
  first.Release();  // the first decode failed
  second.join();
  EXPECT_TRUE(secondHeld);
  EXPECT_EQ(budget.Used(), 0u);

  PictureReservation kept(&budget, 60);
  kept.Settle(60);  // decoded: its texels keep their share
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(PictureReservation(&budget, 60).held());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(PictureReservation(&budget, 40).held());
}

TEST(PictureBudget, SettlingKeepsTheTexelsAndGivesTheRestBack) {
  PictureBudget budget(100);
  PictureReservation r(&budget, 90);
  r.Settle(30);
  EXPECT_EQ(budget.Used(), 30u);
  EXPECT_EQ(budget.Peak(), 90u);
  PictureReservation moved = std::move(r);
  EXPECT_EQ(budget.Used(), 30u);
  moved.Release();
  moved.Release();
  EXPECT_EQ(budget.Used(), 0u);
}

}  // namespace
