#include "app/frame/message_loop.h"

#include "app/frame/system_manager.h"
#include "platform/window_system.h"

int RunMessageLoop(WindowSystem& windows, SystemManager& system) {
  for (;;) {
    bool hadEvents = windows.ProcessPendingEvents();
    if (auto code = windows.QuitCode()) return *code;
    if (!hadEvents) system.RunFrame();
  }
}
