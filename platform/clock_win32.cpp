#include <windows.h>

#include "platform/clock.h"

// The documented flag of Windows 10 1803 and later; older headers lack its name.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

class PerformanceClock : public Clock {
 public:
  PerformanceClock() { ::QueryPerformanceFrequency(&frequency_); }

  uint32_t Milliseconds() override {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    // Split so that the product cannot overflow however long the system has run.
    const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
    const uint64_t perSecond = static_cast<uint64_t>(frequency_.QuadPart);
    const uint64_t ms = ticks / perSecond * 1000u + ticks % perSecond * 1000u / perSecond;
    return static_cast<uint32_t>(ms);
  }

  // Sleep() alone wakes on the system's timer tick (15.6 ms by default), a whole frame late;
  // a high-resolution waitable timer wakes within a millisecond. Where the system has none,
  // the tick is raised to 1 ms for the process instead.
  void Sleep(uint32_t milliseconds) override {
    thread_local Timer timer;
    if (timer.handle) {
      LARGE_INTEGER due;
      due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000;  // relative, 100 ns units
      if (::SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE) &&
          ::WaitForSingleObject(timer.handle, INFINITE) == WAIT_OBJECT_0)
        return;
    }
    static const bool fineTick = ::timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)fineTick;
    ::Sleep(milliseconds);
  }

 private:
  struct Timer {
    Timer()
        : handle(::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS)) {}
    ~Timer() {
      if (handle) ::CloseHandle(handle);
    }
    HANDLE handle;
  };

  LARGE_INTEGER frequency_;
};

}  // namespace

Clock& SystemClock() {
  static PerformanceClock clock;
  return clock;
}
