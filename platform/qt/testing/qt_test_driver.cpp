#include "platform/qt/testing/qt_test_driver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_text.h"

namespace qt_test_driver {
namespace {

template <typename W>
W* Widget(Dialog& dialog, int id) {
  auto* widget = qobject_cast<W*>(ItemWidget(dialog, id));
  if (!widget) throw std::invalid_argument("no control of that kind with id " + std::to_string(id));
  return widget;
}

void ClickLine(QAbstractItemView* view, int index, bool twice,
               Qt::KeyboardModifiers modifiers = {}) {
  QModelIndex line = view->model()->index(index, 0);
  if (!line.isValid()) throw std::out_of_range("no such line");
  view->scrollTo(line);
  QPoint at = view->visualRect(line).center();
  if (twice) {
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, modifiers, at);
  } else {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
  }
}

}  // namespace

QtDialog& Of(Dialog& dialog) {
  auto* qtDialog = dynamic_cast<QtDialog*>(&dialog);
  if (!qtDialog) throw std::invalid_argument("not a dialog of the Qt window system");
  return *qtDialog;
}

QWidget* ItemWidget(Dialog& dialog, int id) { return Of(dialog).ItemWidget(id); }

void SelectListLine(Dialog& dialog, int id, int index) {
  ClickLine(Widget<QListWidget>(dialog, id), index, false);
}

void DoubleClickListLine(Dialog& dialog, int id, int index) {
  ClickLine(Widget<QListWidget>(dialog, id), index, true);
}

void CtrlClickListLine(Dialog& dialog, int id, int index) {
  ClickLine(Widget<QListWidget>(dialog, id), index, false, Qt::ControlModifier);
}

void ClickBelowLastLine(Dialog& dialog, int id) {
  auto* list = Widget<QListWidget>(dialog, id);
  int below = 0;
  if (list->count() > 0) {
    list->scrollToBottom();
    below = list->visualItemRect(list->item(list->count() - 1)).bottom() + 2;
  }
  QPoint at(list->viewport()->width() / 2, below + (list->viewport()->height() - below) / 2);
  if (at.y() <= below || at.y() >= list->viewport()->height())
    throw std::logic_error("the list has no empty area below its last line");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void SelectComboLine(Dialog& dialog, int id, int index) {
  auto* combo = Widget<QComboBox>(dialog, id);
  combo->showPopup();
  ClickLine(combo->view(), index, false);
  QApplication::processEvents();
}

void TypeText(Dialog& dialog, int id, const std::string& text) {
  auto* edit = Widget<QLineEdit>(dialog, id);
  QInputMethodEvent event;
  event.setCommitString(qt_text::FromCp932(text));
  QApplication::sendEvent(edit, &event);
}

void ReplaceTextByTyping(Dialog& dialog, int id, const std::string& text) {
  Widget<QLineEdit>(dialog, id)->selectAll();
  TypeText(dialog, id, text);
}

void ClickButton(Dialog& dialog, int id) {
  QTest::mouseClick(Widget<QPushButton>(dialog, id), Qt::LeftButton);
}

void PressKey(Dialog& dialog, int id, int qtKey) {
  QWidget* widget = ItemWidget(dialog, id);
  if (!widget) throw std::invalid_argument("no control with id " + std::to_string(id));
  QTest::keyClick(widget, Qt::Key(qtKey));
}

void ClickCloseBox(Dialog& dialog) {
  if (QWidget* top = Of(dialog).TopWidget()) top->close();
}

void ChooseMenuItem(Dialog& dialog, int commandId) {
  QAction* action = Of(dialog).MenuAction(commandId);
  if (!action) throw std::invalid_argument("no menu item " + std::to_string(commandId));
  action->trigger();
}

QImage GrabClient(Dialog& dialog, int id) {
  QWidget* widget = ItemWidget(dialog, id);
  if (!widget) throw std::invalid_argument("no control with id " + std::to_string(id));
  Window* window = dialog.Item(id);
  Rect client = window->GetClientRect();
  QRect area = widget->contentsRect();
  area.setSize(QSize(client.Width(), client.Height()));
  return widget->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace qt_test_driver
