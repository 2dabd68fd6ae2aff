// End requests of the operating system: SIGTERM and SIGHUP only set a flag and wake a loop.
#include "platform/end_request.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

bool WakeReady() {
  pollfd wake{end_request::WakeDescriptor(), POLLIN, 0};
  return ::poll(&wake, 1, 0) == 1 && (wake.revents & POLLIN);
}

class EndRequest : public ::testing::Test {
 protected:
  void TearDown() override { end_request::Release(); }
};

TEST_F(EndRequest, TermAndHangUpSetTheFlagAndWakeUntilDrained) {
  for (int signal : {SIGTERM, SIGHUP}) {
    ASSERT_TRUE(end_request::Catch());
    EXPECT_FALSE(end_request::Pending()) << signal;
    EXPECT_FALSE(WakeReady()) << signal;
    ASSERT_EQ(::kill(::getpid(), signal), 0);  // the process is still here
    EXPECT_TRUE(end_request::Pending()) << signal;
    EXPECT_TRUE(WakeReady()) << signal;
    end_request::Drain();
    EXPECT_FALSE(WakeReady()) << signal;
    EXPECT_TRUE(end_request::Pending()) << signal;  // drained, still to be taken
    end_request::Release();
    EXPECT_FALSE(end_request::Pending()) << signal;
  }
}

// Should the orderly end hang, a second request ends the program as the system would.
TEST_F(EndRequest, ASecondRequestOfTheSameKindEndsAtOnce) {
  for (int signal : {SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          end_request::Catch();
          ::raise(signal);
          if (!end_request::Pending()) std::_Exit(1);
          ::raise(signal);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(signal), "")
        << signal;
  }
}

}  // namespace
