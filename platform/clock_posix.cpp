/*
 * Reads time from the monotonic clock, which changes to the system date do not move.
 */
#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace {

class MonotonicClock : public Clock {
 public:
  uint32_t Milliseconds() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
  }
  void Sleep(uint32_t milliseconds) override {
    timespec ts{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep stores the time left in ts, so a sleep cut short by a signal resumes with the
    // remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

Clock& SystemClock() {
  static MonotonicClock clock;
  return clock;
}
