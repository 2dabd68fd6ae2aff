// The recovery writer's worker, with no window, on every system (under Wine for the Windows
// build): the end of an editor always comes back, whatever its worker was doing.
#include "editor/recovery_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// Writers ended just after their worker went to wait: a worker woken by the end must never wait
// for a wake that has already come. Many ends, since a lost wake shows only now and then; on a
// thread of its own, so that a hang fails here instead of holding the whole run.
TEST(RecoveryWriterTest, EndingAWriterAlwaysReturns) {
  constexpr int kWriters = 2000;
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> allEnded = ended->get_future();
  std::thread([ended] {
    for (int i = 0; i < kWriters; ++i) {
      // A folder never opened: the writer has nothing to write, only its worker to end.
      RecoveryWriter writer(std::make_unique<RecoveryFolder>());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ended->set_value();
  }).detach();  // left hanging if an end hangs: the process ends it
  ASSERT_EQ(allEnded.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << "a writer's end has not returned";
}

}  // namespace
