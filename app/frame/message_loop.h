// The main loop: every waiting window event first; when none is waiting, one frame.
#pragma once

#include <functional>

class WindowSystem;
class SystemManager;

// Runs until a quit is posted; returns its exit code. A request of the operating system to end
// the program (platform/end_request.h) is taken here, between events and never inside a modal
// dialog's own loop: onEndRequest runs once and ends the program as its end command would,
// without asking; the loop then ends with the code it posted (0 when it posted none).
int RunMessageLoop(WindowSystem& windows, SystemManager& system,
                   const std::function<void()>& onEndRequest = {});
