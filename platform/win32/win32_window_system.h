// The window system over the Win32 API: dialogs from templates, the message pump with each
// dialog's shortcuts and keyboard navigation, the quit message.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/window_system.h"

// An end request of the operating system (platform/end_request.h) wakes the loop and cancels
// the system's dialog boxes that are open (message boxes, file dialogs), as their Escape
// would, so that the main loop gets to end the program.
class Win32WindowSystem : public WindowSystem {
 public:
  Win32WindowSystem();
  ~Win32WindowSystem() override;

  std::unique_ptr<Dialog> CreateDialogFromTemplate(const std::string& templateName,
                                                   DialogProc proc) override;
  bool ProcessPendingEvents() override;
  void ProcessEventsExceptInput() override;
  void PostQuitMessage(int exitCode) override;
  std::optional<int> QuitCode() const override { return quitCode_; }

 private:
  std::optional<int> quitCode_;
  unsigned long thread_;  // the thread of the windows
  std::atomic<bool> stopping_{false};
  std::thread endWatch_;
};
