/*
 * Sends synthetic mouse, key, input-method and drag events to the widgets of a dialog, so that the
 * widgets' own handling produces the notifications. A call first finds its target through Of,
 * which insists on a QtDialog, and then by control id, menu command id or top-level widget; list
 * and combo lines share one click helper, both context-menu calls another. Nothing is kept here
 * between calls, so a later call builds only on what the widgets themselves hold, such as focus,
 * selection and caret. A missing control, line or menu item ends in an exception rather than in a
 * click that goes nowhere.
 */
#include "platform/qt/testing/qt_test_driver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_text.h"

namespace qt_test_driver {
namespace {

// A missing id and a control of another class end the same way: qobject_cast passes null through,
// so one check covers both.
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
  // Scrolling comes first because visualRect is in viewport coordinates: the centre of a line out
  // of view would lie outside the viewport that gets the click.
  view->scrollTo(line);
  QPoint at = view->visualRect(line).center();
  if (twice) {
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, modifiers, at);
  } else {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
  }
}

QKeyCombination KeyOf(const std::string& keys) {
  QKeySequence sequence(QString::fromStdString(keys));
  if (sequence.isEmpty()) throw std::invalid_argument("not a key: " + keys);
  // Only the first chord counts: "Ctrl+K, Ctrl+C" would give Ctrl+K.
  return sequence[0];
}

// Opens the context menu the control shows for a right click in its middle and closes it
// again, as a click on the entry named would; that entry then acts when choose is set and it
// is usable. Whether it was usable (false: greyed or not there).
bool UseContextMenuEntry(Dialog& dialog, int id, const char* entryText, bool choose) {
  QWidget* widget = Of(dialog).ItemWidget(id);
  if (!widget) throw std::invalid_argument("no control with id " + std::to_string(id));
  // A popup may be open already; remembering it keeps that one from being taken for the menu this
  // event opens.
  QMenu* before = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  const QPoint at = widget->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu || menu == before) throw std::logic_error("the control opened no context menu");
  QAction* entry = nullptr;
  for (QAction* action : menu->actions()) {
    if (IsStandardEditEntry(action, entryText)) entry = action;
  }
  // Read before the menu closes and kept as a plain bool, so the return value doesn't depend on
  // the entry still existing after events have run.
  const bool usable = entry && entry->isEnabled();
  // As a click on the entry ends: the menu closes, then the entry acts.
  menu->close();
  if (choose && usable) entry->trigger();
  QApplication::processEvents();
  return usable;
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
    // With the last line's bottom at 58 and a viewport 100 high, below is 60 and the click lands
    // at 80. An empty list keeps below at 0 and is clicked in its middle.
    below = list->visualItemRect(list->item(list->count() - 1)).bottom() + 2;
  }
  QPoint at(list->viewport()->width() / 2, below + (list->viewport()->height() - below) / 2);
  // Also catches a gap too thin to hit: with below at 60 and a height of 61, the halved gap rounds
  // to 0 and the point stays at 60.
  if (at.y() <= below || at.y() >= list->viewport()->height())
    throw std::logic_error("the list has no empty area below its last line");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void SelectComboLine(Dialog& dialog, int id, int index) {
  auto* combo = Widget<QComboBox>(dialog, id);
  // The lines are in the popup's view, so it has to be shown before one can be clicked.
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
  // Committed text replaces the selection, so selecting everything first makes the typed text the
  // whole content.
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
  // A greyed item does not throw: trigger() on a disabled action has no effect.
  action->trigger();
}

bool MenuItemEnabled(Dialog& dialog, int commandId) {
  QAction* action = Of(dialog).MenuAction(commandId);
  if (!action) throw std::invalid_argument("no menu item " + std::to_string(commandId));
  return action->isEnabled();
}

void DropFiles(Dialog& dialog, int id, int line, const std::vector<std::string>& nativePaths) {
  QWidget* top = Of(dialog).TopWidget();
  if (!top) throw std::invalid_argument("the dialog has no window");
  // Used as it is for id 0, where line is ignored.
  QPoint at(2, top->height() - 2);  // the frame's bottom edge, below every control
  if (id != 0) {
    auto* list = Widget<QListWidget>(dialog, id);
    QModelIndex index = list->model()->index(line, 0);
    if (!index.isValid()) throw std::out_of_range("no such line");
    list->scrollTo(index);
    // The events go straight to the top-level widget, so the point must be in its coordinates, not
    // the viewport's.
    at = list->viewport()->mapTo(top, list->visualRect(index).center());
  }
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : nativePaths)
    urls << QUrl::fromLocalFile(QString::fromStdString(path));
  data.setUrls(urls);
  // Both events point to data without owning it; sendEvent returns only after delivery, so the
  // local object lives long enough.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(top, &enter);
  if (!enter.isAccepted()) throw std::runtime_error("the window did not take the drag");
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(top, &drop);
}

void PressShortcut(Dialog& dialog, const std::string& keys) {
  QWidget* top = Of(dialog).TopWidget();
  if (!top) throw std::invalid_argument("the dialog has no window");
  top->activateWindow();
  // Window shortcuts match only in the active window. activateWindow merely asks the window
  // system, while this makes Qt treat the window as active at once.
  QApplication::setActiveWindow(top);
  const QKeyCombination combination = KeyOf(keys);
  QTest::keyClick(top, combination.key(), combination.keyboardModifiers());
}

void PressKeysIn(Dialog& dialog, int id, const std::string& keys) {
  QWidget* widget = ItemWidget(dialog, id);
  if (!widget) throw std::invalid_argument("no control with id " + std::to_string(id));
  QWidget* top = widget->window();
  top->activateWindow();
  QApplication::setActiveWindow(top);
  // Follows the activation, since a widget has the keyboard focus only in an active window. The
  // reason matters too: a Tab or shortcut reason would make a line edit select all its text, and
  // the key would then act on that selection.
  widget->setFocus(Qt::OtherFocusReason);
  const QKeyCombination key = KeyOf(keys);
  QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

bool ChooseContextMenuEntry(Dialog& dialog, int id, const char* entryText) {
  return UseContextMenuEntry(dialog, id, entryText, true);
}

bool ContextMenuEntryEnabled(Dialog& dialog, int id, const char* entryText) {
  return UseContextMenuEntry(dialog, id, entryText, false);
}

std::string MenuShortcut(Dialog& dialog, int commandId) {
  QAction* action = Of(dialog).MenuAction(commandId);
  if (!action) throw std::invalid_argument("no menu item " + std::to_string(commandId));
  // The portable form doesn't vary with platform or language, so tests can compare it with a fixed
  // string.
  return action->shortcut().toString(QKeySequence::PortableText).toStdString();
}

QImage GrabClient(Dialog& dialog, int id) {
  QWidget* widget = ItemWidget(dialog, id);
  if (!widget) throw std::invalid_argument("no control with id " + std::to_string(id));
  Window* window = dialog.Item(id);
  Rect client = window->GetClientRect();
  QRect area = widget->contentsRect();
  // Keeps the top-left corner inside the frame and takes only the size from the client area: with
  // a frame 2 wide and a client area of 100 by 50, the grab starts at (2, 2) and is 100 by 50.
  area.setSize(QSize(client.Width(), client.Height()));
  return widget->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace qt_test_driver
