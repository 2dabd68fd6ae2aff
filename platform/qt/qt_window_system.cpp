#include "platform/qt/qt_window_system.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/qt/qt_dialog.h"
#include "resources/dialog_templates.h"

QtWindowSystem::QtWindowSystem() { QCoreApplication::instance()->installEventFilter(this); }

QtWindowSystem::~QtWindowSystem() {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

std::unique_ptr<Dialog> QtWindowSystem::CreateDialogFromTemplate(const std::string& templateName,
                                                                 DialogProc proc) {
  const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(templateName);
  if (!dialogTemplate) return nullptr;
  return QtDialog::Create(*dialogTemplate, std::move(proc));
}

bool QtWindowSystem::ProcessPendingEvents() {
  counting_ = true;
  delivered_ = 0;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Without a running event loop, deletions posted outside any event wait for this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  counting_ = false;
  return delivered_ > 0;
}

void QtWindowSystem::ProcessEventsExceptInput() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtWindowSystem::PostQuitMessage(int exitCode) {
  if (!quitCode_) quitCode_ = exitCode;
}

bool QtWindowSystem::eventFilter(QObject*, QEvent*) {
  if (counting_) ++delivered_;
  return false;
}
