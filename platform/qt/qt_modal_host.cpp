#include "platform/qt/qt_modal_host.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

#include "platform/qt/file_dialog_options.h"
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

void RefuseName(QtModalHost& host, Window* owner) {
  host.MessageBox(owner, texts::T().badFileName, texts::T().error, MbButtons::Ok, MbIcon::Error);
}

}  // namespace

MbResult QtModalHost::MessageBox(Window* owner, const std::string& text, const std::string& caption,
                                 MbButtons buttons, MbIcon icon) {
  QMessageBox box(
      ToQtIcon(icon), qt_text::FromCp932(caption), qt_text::FromCp932(text),
      buttons == MbButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
      TopLevelWidgetOf(owner));
  // File names reach messages: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  // The buttons speak the window's language, as the system's own boxes do.
  if (QAbstractButton* yes = box.button(QMessageBox::Yes))
    yes->setText(qt_text::FromCp932(texts::T().yesButton));
  if (QAbstractButton* no = box.button(QMessageBox::No))
    no->setText(qt_text::FromCp932(texts::T().noButton));
  int pressed = box.exec();
  if (buttons == MbButtons::Ok) return MbResult::Ok;
  return pressed == QMessageBox::Yes ? MbResult::Yes : MbResult::No;
}

std::optional<OpenFileChoice> QtModalHost::OpenFiles(const OpenFileRequest& request) {
  QFileDialog dialog(TopLevelWidgetOf(request.owner), qt_text::FromCp932(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  QStringList filters = file_dialog::NameFilters(request.filters);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
  file_dialog::StartPoint start = file_dialog::StartFrom(request.initialName);
  if (!start.folder.isEmpty()) dialog.setDirectory(start.folder);
  if (!start.name.isEmpty()) dialog.selectFile(start.name);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  auto choice = file_dialog::ChoiceFromPaths(dialog.selectedFiles());
  if (!choice) RefuseName(*this, request.owner);
  return choice;
}

std::optional<std::string> QtModalHost::PickFolder(Window* owner, const std::string& title,
                                                   const std::string& startFolder) {
  QFileDialog dialog(TopLevelWidgetOf(owner), qt_text::FromCp932(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  QString start =
      startFolder.empty() ? QString() : file_dialog::StartFrom(startFolder + "\\").folder;
  if (start.isEmpty() || !QDir(start).exists())
    start = QDir(desktop).exists() ? desktop : QDir::homePath();
  dialog.setDirectory(start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  auto folder = qt_text::PathToCp932(dialog.selectedFiles().first());
  if (!folder) RefuseName(*this, owner);
  return folder;
}
