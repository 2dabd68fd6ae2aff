#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

#include "platform/end_request.h"

namespace end_request {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler may run on any thread, between any two instructions: it touches only this flag
// and the pipe's write end, both lock-free.
std::atomic<bool> g_pending{false};
std::atomic<int> g_signal{0};
std::atomic<int> g_wakeWrite{-1};
int g_wakeRead = -1;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Opened once, on first use, and kept for the process's life: a handler may write at any time.
bool OpenPipe() {
  static std::once_flag once;
  std::call_once(once, [] {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_wakeRead = ends[0];
    g_wakeWrite.store(ends[1]);
  });
  return g_wakeRead >= 0;
}

extern "C" void OnEndSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  g_signal.compare_exchange_strong(none, signal);
  g_pending.store(true);
  const char byte = 1;
  // A full pipe is ready to read already; nothing more to wake.
  [[maybe_unused]] ssize_t written = ::write(g_wakeWrite.load(), &byte, 1);
  errno = savedErrno;
}

bool CatchSignal(int signal) {
  if (!OpenPipe()) return false;
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes (a save under way) go on rather than fail; the handler goes
  // back to the default after its first request.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  return ::sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

bool Catch() {
  const bool term = CatchSignal(SIGTERM);
  return CatchSignal(SIGHUP) && term;
}

bool CatchInterrupt() { return CatchSignal(SIGINT); }

bool Pending() { return g_pending.load(); }

int Signal() { return g_signal.load(); }

int WakeDescriptor() { return OpenPipe() ? g_wakeRead : -1; }

void Drain() {
  if (!OpenPipe()) return;
  char bytes[64];
  while (::read(g_wakeRead, bytes, sizeof bytes) > 0) {
  }
}

void Release() {
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
  g_pending.store(false);
  g_signal.store(0);
  Drain();
}

}  // namespace end_request
