// The window system over Qt Widgets. A QApplication must exist for its whole life.
#pragma once

#include <QObject>
#include <memory>

#include "platform/window_system.h"

class QSocketNotifier;

// An end request of the operating system (platform/end_request.h) wakes whatever event loop
// runs and ends every modal dialog's own loop, as its cancel would, so that the main loop
// gets to end the program.
class QtWindowSystem : public WindowSystem, private QObject {
 public:
  QtWindowSystem();
  ~QtWindowSystem() override;

  std::unique_ptr<Dialog> CreateDialogFromTemplate(const std::string& templateName,
                                                   DialogProc proc) override;
  bool ProcessPendingEvents() override;
  void PostQuitMessage(int exitCode) override;
  std::optional<int> QuitCode() const override { return quitCode_; }

 private:
  // Counts the events delivered while ProcessPendingEvents runs.
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unique_ptr<QSocketNotifier> endRequests_;
  bool counting_ = false;
  long delivered_ = 0;
  std::optional<int> quitCode_;
};
