/*
 * Creates dialogs from templates, pumps Qt's event queue and keeps the quit code. The object is an
 * event filter on the application, which is how ProcessPendingEvents learns whether anything was
 * delivered. A socket notifier on the end request's descriptor cancels the open modal dialogs from
 * inside whichever event loop is running.
 */
#include "platform/qt/qt_window_system.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QWidget>

#include "platform/end_request.h"
#include "platform/qt/qt_dialog.h"
#include "resources/dialog_templates.h"

namespace {

// Questions nobody can answer now: every modal dialog is cancelled.
void CancelModalDialogs() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isModal() || !window->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
      // reject() ends a loop started by exec() with the cancelled result.
      dialog->reject();
    } else {
      window->close();
    }
  }
}

}  // namespace

QtWindowSystem::QtWindowSystem() {
  QCoreApplication::instance()->installEventFilter(this);
  const int wake = end_request::WakeDescriptor();
  // Without a descriptor there is nothing to watch, and the rest works as usual.
  if (wake < 0) return;
  endRequests_ = std::make_unique<QSocketNotifier>(qintptr(wake), QSocketNotifier::Read);
  QObject::connect(endRequests_.get(), &QSocketNotifier::activated, endRequests_.get(), [] {
    // Drained first, as the notifier would fire again for a descriptor that stays readable.
    end_request::Drain();
    CancelModalDialogs();
  });
}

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

void QtWindowSystem::PostQuitMessage(int exitCode) {
  // The first code stays: posting 3 and then 5 leaves 3.
  if (!quitCode_) quitCode_ = exitCode;
}

bool QtWindowSystem::eventFilter(QObject*, QEvent*) {
  if (counting_) ++delivered_;
  // False lets the event go on to its receiver; the filter only counts.
  return false;
}
