// The window system over the Win32 API: dialogs from templates, the message pump with each
// dialog's shortcuts and keyboard navigation, the quit message.
#pragma once

#include <memory>

#include "platform/window_system.h"

// An end request of the operating system (platform/end_request.h) is seen by the main loop
// between frames; a box or dialog of the system open at the time is answered by the modal
// host (platform/win32/modal/end_watch.h).
class Win32WindowSystem : public WindowSystem {
 public:
  std::unique_ptr<Dialog> CreateDialogFromTemplate(const std::string& templateName,
                                                   DialogProc proc) override;
  bool ProcessPendingEvents() override;
  void ProcessEventsExceptInput() override;
  void PostQuitMessage(int exitCode) override;
  std::optional<int> QuitCode() const override { return quitCode_; }

 private:
  std::optional<int> quitCode_;
};
