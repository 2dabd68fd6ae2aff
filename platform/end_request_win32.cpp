#include <windows.h>

#include <atomic>

#include "platform/end_request.h"

namespace end_request {
namespace {

std::atomic<bool> g_pending{false};
std::atomic<bool> g_caught{false};

// Runs on a thread the system makes for the event. For a close, logoff or shutdown the system
// ends the process as soon as the handler returns, so it returns only when the system's own
// time limit takes the process anyway: until then the main loop ends the program in its order.
// Ctrl+Break (how a console process is asked to end) returns at once; a second one is left to
// the system's handler, which ends the process, as a second SIGTERM does on POSIX systems.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
      return !g_pending.exchange(true);
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_pending.store(true);
      ::Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;  // Ctrl+C stays the system's, as SIGINT does
  }
}

}  // namespace

bool Catch() {
  if (g_caught.exchange(true)) return true;
  if (::SetConsoleCtrlHandler(OnConsoleEvent, TRUE)) return true;
  g_caught.store(false);
  return false;
}

bool Pending() { return g_pending.load(); }

// Console events come on a thread of their own; the loop sees them through Pending.
int WakeDescriptor() { return -1; }

void Drain() {}

void Release() {
  if (g_caught.exchange(false)) ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  g_pending.store(false);
}

}  // namespace end_request
