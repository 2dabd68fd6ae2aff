/*
 * Checks that message boxes and file dialogs go to the host in scope, which takes its answers from
 * queues filled beforehand and records the messages shown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "platform/headless_modal_host.h"

namespace {

TEST(Modal, RecordingHostAnswersAndRecords) {
  HeadlessModalHost host;
  ScopedModalHost scope(&host);
  host.messageAnswers.push_back(MbResult::No);
  EXPECT_EQ(ShowMessage(nullptr, "q", "c", MbButtons::YesNo, MbIcon::Question), MbResult::No);
  // The one queued answer is used up, so this call falls back to Ok; the icon left out is recorded
  // as None.
  EXPECT_EQ(ShowMessage(nullptr, "t", "e"), MbResult::Ok);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].caption, "c");
  EXPECT_EQ(host.messages[1].icon, MbIcon::None);
}

TEST(Modal, OpenFileDialogGivesTheChoiceOrNothing) {
  HeadlessModalHost host;
  ScopedModalHost scope(&host);
  host.openAnswers.push_back(OpenFileChoice{"/tmp", {"a.png", "b.png"}});
  host.openAnswers.push_back(std::nullopt);
  auto choice = ShowOpenFileDialog(OpenFileRequest{});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->names.size(), 2u);
  EXPECT_FALSE(ShowOpenFileDialog(OpenFileRequest{}));  // cancelled
}

}  // namespace
