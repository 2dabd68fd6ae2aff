// Requests of the operating system to end the program (a logout, a shutdown, `kill`). Caught,
// they only set a flag: the main loop then ends the program through its own shutdown order
// instead of the process vanishing mid-way. One implementation per operating system
// (end_request_posix.cpp: SIGTERM and SIGHUP; end_request_win32.cpp: the console's close,
// logoff, shutdown and Ctrl+Break events).
#pragma once

#include <functional>

namespace end_request {

// From now on a request sets the flag instead of ending the program. A second request of the
// same kind ends it at once, as without this, should the orderly end hang. False when the
// requests cannot be caught.
bool Catch();
// The same for an interrupt typed on the terminal (SIGINT, Ctrl+C): a command-line program
// that must clean up before it ends.
bool CatchInterrupt();

// Whether a request came since Catch. Safe from any thread.
bool Pending();
// The signal of the first request since Catch (0 for none), to end with once cleaned up.
int Signal();

// Something an event loop can wait on, ready to read once a request came (and staying ready
// until Drain): on POSIX systems the read end of a pipe. -1 where there is none.
int WakeDescriptor();
// Empties WakeDescriptor, so that a loop waiting on it sleeps again; Pending stays as it is.
void Drain();

// A session's end (a logoff, a shutdown) may take a window program without another word once
// it has agreed to it (Windows asks its windows first: WM_QUERYENDSESSION, WM_ENDSESSION).
// The window system calls SessionEnding then, on the thread it announces it on, and the hook
// does at once what must not be lost. One hook; an empty function takes it away.
void SetSessionEndHook(std::function<void()> hook);
void SessionEnding();

// Back to the system's own handling, the flag cleared (tests).
void Release();

}  // namespace end_request
