// The window system over Qt Widgets. A QApplication must exist for its whole life.
#pragma once

#include <QObject>

#include "platform/window_system.h"

class QtWindowSystem : public WindowSystem, private QObject {
 public:
  QtWindowSystem();
  ~QtWindowSystem() override;

  std::unique_ptr<Dialog> CreateDialogFromTemplate(const std::string& templateName,
                                                   DialogProc proc) override;
  bool ProcessPendingEvents() override;
  void ProcessEventsExceptInput() override;
  void PostQuitMessage(int exitCode) override;
  std::optional<int> QuitCode() const override { return quitCode_; }

 private:
  // Counts the events delivered while ProcessPendingEvents runs.
  bool eventFilter(QObject* watched, QEvent* event) override;

  bool counting_ = false;
  long delivered_ = 0;
  std::optional<int> quitCode_;
};
