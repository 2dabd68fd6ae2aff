// The window system as the frame uses it: dialogs from templates, the event pump, the quit
// message. One implementation over Qt (app/qt); tests use the same one on the offscreen
// platform.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/dialog.h"

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // A top-level dialog from a template (kInitDialog reaches the procedure before this
  // returns); null when the template does not exist.
  virtual std::unique_ptr<Dialog> CreateDialogFromTemplate(const std::string& templateName,
                                                           DialogProc proc) = 0;
  // Handles every event that is waiting, without blocking; false when none was waiting.
  virtual bool ProcessPendingEvents() = 0;
  // Handles waiting events other than the user's input (painting above all), for work that
  // keeps the user waiting on the main thread: the window stays drawn, and no command can
  // start in the middle of that work.
  virtual void ProcessEventsExceptInput() = 0;
  // Asks the message loop to end with this exit code.
  virtual void PostQuitMessage(int exitCode) = 0;
  // The exit code once a quit was posted.
  virtual std::optional<int> QuitCode() const = 0;
};

// The window system in force (set by the entry point or by a test).
WindowSystem* CurrentWindowSystem();
void SetCurrentWindowSystem(WindowSystem* system);
