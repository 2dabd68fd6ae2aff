#include "platform/qt/qt_modal_host.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>

#include "platform/end_request.h"
#include "platform/qt/file_dialog_options.h"
#include "platform/qt/message_lines.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window.h"
#include "resources/texts.h"

namespace {

QMessageBox::Icon ToQtIcon(MbIcon icon) {
  switch (icon) {
    case MbIcon::Error:
      return QMessageBox::Critical;
    case MbIcon::Question:
      return QMessageBox::Question;
    case MbIcon::Warning:
      return QMessageBox::Warning;
    case MbIcon::Information:
      return QMessageBox::Information;
    case MbIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Dialog buttons show their text only, as on Windows.
void DropButtonIcons(QWidget* dialog) {
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    if (qobject_cast<QDialogButtonBox*>(button->parentWidget())) button->setIcon(QIcon());
  }
}

MbResult ShowBox(QWidget* owner, const QString& text, const QString& caption, MbButtons buttons,
                 MbIcon icon) {
  // On the heap behind a guard: the owner's deletion (its window destroyed from outside while
  // the box is open) takes the box with it, which a box on the stack would not survive.
  // An empty title would make the window system show the program's name instead; a blank
  // one shows nothing, as an empty caption does on Windows.
  QPointer<QMessageBox> box = new QMessageBox(
      ToQtIcon(icon), caption.isEmpty() ? QStringLiteral(" ") : caption, text,
      buttons == MbButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
  // File names reach messages: never read them as markup.
  box->setTextFormat(Qt::PlainText);
  // The lines are broken here, within the width the box takes without breaking them itself
  // (half the screen, at most 500 pixels, less the margins and the icon's room).
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  const int width = std::min(screenWidth / 2, 500) - 80;
  box->setText(message_lines::Wrap(text, QFontMetrics(box->font()), width));
  // The buttons speak the window's language, as the system's own boxes do, without icons.
  if (QAbstractButton* yes = box->button(QMessageBox::Yes))
    yes->setText(qt_text::FromCp932(texts::T().yesButton));
  if (QAbstractButton* no = box->button(QMessageBox::No))
    no->setText(qt_text::FromCp932(texts::T().noButton));
  DropButtonIcons(box);
  const int pressed = box->exec();
  // Escape and the close box press No; only a box taken away (an end request, its owner
  // gone) comes back with neither button.
  const bool answered = box && box->clickedButton() != nullptr;
  delete box.data();
  if (buttons == MbButtons::Ok) return MbResult::Ok;
  if (!answered) return MbResult::Cancel;
  return pressed == QMessageBox::Yes ? MbResult::Yes : MbResult::No;
}

void ShowNaming(Window* owner, const QString& text, const QString& name, const QString& caption) {
  ShowBox(TopLevelWidgetOf(owner), text + u'\n' + name, caption, MbButtons::Ok, MbIcon::None);
}

// One message per refused name, naming it as the file system shows it.
void RefuseNames(Window* owner, const QStringList& names) {
  for (const QString& name : names) {
    ShowNaming(owner, qt_text::FromCp932(texts::T().badFileName), name,
               qt_text::FromCp932(texts::T().error));
  }
}

// Whether the window a box is for is gone: a box for it would be shown to nobody and hold the
// editor's end up.
bool OwnerGone(Window* owner) {
  auto* window = dynamic_cast<QtWindow*>(owner);
  return window && !window->Widget();
}

}  // namespace

MbResult QtModalHost::MessageBox(Window* owner, const std::string& text, const std::string& caption,
                                 MbButtons buttons, MbIcon icon) {
  if (end_request::Pending() || OwnerGone(owner))
    return buttons == MbButtons::Ok ? MbResult::Ok : MbResult::Cancel;
  return ShowBox(TopLevelWidgetOf(owner), qt_text::FromCp932(text), qt_text::FromCp932(caption),
                 buttons, icon);
}

MbResult QtModalHost::MessageNaming(Window* owner, const std::string& text,
                                    const std::string& nativeName, const std::string& caption) {
  if (end_request::Pending()) return MbResult::Ok;
  ShowNaming(owner, qt_text::FromCp932(text),
             QString::fromUtf8(nativeName.data(), qsizetype(nativeName.size())),
             qt_text::FromCp932(caption));
  return MbResult::Ok;
}

std::optional<OpenFileChoice> QtModalHost::OpenFiles(const OpenFileRequest& request) {
  if (end_request::Pending() || OwnerGone(request.owner)) return std::nullopt;
  // On the heap behind a guard, as the message boxes (its owner may go while it is open).
  QPointer<QFileDialog> dialog =
      new QFileDialog(TopLevelWidgetOf(request.owner), qt_text::FromCp932(request.title));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  QStringList filters = file_dialog::NameFilters(request.filters);
  dialog->setNameFilters(filters);
  if (!filters.isEmpty()) dialog->selectNameFilter(filters.first());
  file_dialog::StartPoint start = file_dialog::StartFrom(request.initialName);
  if (!start.folder.isEmpty()) dialog->setDirectory(start.folder);
  if (!start.name.isEmpty()) dialog->selectFile(start.name);
  DropButtonIcons(dialog);
  const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
  const QStringList chosen = accepted ? dialog->selectedFiles() : QStringList();
  delete dialog.data();
  if (!accepted) return std::nullopt;
  QStringList refused;
  auto choice = file_dialog::ChoiceFromPaths(chosen, refused);
  RefuseNames(request.owner, refused);
  return choice;
}

std::optional<std::string> QtModalHost::PickFolder(Window* owner, const std::string& title,
                                                   const std::string& startFolder) {
  if (end_request::Pending() || OwnerGone(owner)) return std::nullopt;
  QPointer<QFileDialog> dialog =
      new QFileDialog(TopLevelWidgetOf(owner), qt_text::FromCp932(title));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setFileMode(QFileDialog::Directory);
  QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  QString start =
      startFolder.empty() ? QString() : file_dialog::StartFrom(startFolder + "\\").folder;
  if (start.isEmpty() || !QDir(start).exists())
    start = QDir(desktop).exists() ? desktop : QDir::homePath();
  dialog->setDirectory(start);
  DropButtonIcons(dialog);
  const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
  const QStringList chosen = accepted ? dialog->selectedFiles() : QStringList();
  delete dialog.data();
  if (chosen.isEmpty()) return std::nullopt;
  auto folder = qt_text::PathToCp932(chosen.first());
  if (!folder) RefuseNames(owner, {chosen.first()});
  return folder;
}
