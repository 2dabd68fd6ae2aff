#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "platform/testing/recording_modal_host.h"

namespace {

TEST(Modal, RecordingHostAnswersAndRecords) {
  RecordingModalHost host;
  ScopedModalHost scope(&host);
  host.messageAnswers.push_back(MbResult::No);
  EXPECT_EQ(ShowMessage(nullptr, "q", "c", MbButtons::YesNo, MbIcon::Question), MbResult::No);
  EXPECT_EQ(ShowMessage(nullptr, "t", "e"), MbResult::Ok);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].caption, "c");
  EXPECT_EQ(host.messages[1].icon, MbIcon::None);
}

TEST(Modal, OpenFileDialogMakesTheChosenFolderCurrent) {
  char before[PATH_MAX];
  ASSERT_TRUE(getcwd(before, sizeof before));
  RecordingModalHost host;
  ScopedModalHost scope(&host);
  host.openAnswers.push_back(OpenFileChoice{"/tmp", {"a.png", "b.png"}});
  host.openAnswers.push_back(std::nullopt);
  auto choice = ShowOpenFileDialog(OpenFileRequest{});
  ASSERT_TRUE(choice);
  char now[PATH_MAX];
  EXPECT_STREQ(getcwd(now, sizeof now), "/tmp");
  EXPECT_FALSE(ShowOpenFileDialog(OpenFileRequest{}));  // cancelled
  ASSERT_EQ(chdir(before), 0);
}

}  // namespace
