#include "app/frame/message_loop.h"

#include "app/frame/system_manager.h"
#include "platform/end_request.h"
#include "platform/window_system.h"

int RunMessageLoop(WindowSystem& windows, SystemManager& system,
                   const std::function<void()>& onEndRequest) {
  bool ending = false;
  for (;;) {
    bool hadEvents = windows.ProcessPendingEvents();
    if (auto code = windows.QuitCode()) return *code;
    if (!ending && end_request::Pending()) {
      ending = true;
      if (onEndRequest) onEndRequest();
      windows.PostQuitMessage(0);  // kept only when onEndRequest posted none
      continue;                    // its events (the window going) are handled first
    }
    if (!hadEvents) system.RunFrame();
  }
}
