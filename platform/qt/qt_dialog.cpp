/*
 * Builds a dialog and its menu from a template as Qt widgets and lets a single procedure run it
 * through messages. The constructor makes the frame, the controls and their connections; Create
 * then sends kInitDialog, and from there widget signals pass through Notify and Send to the
 * procedure. The list and combo methods raise programChanges_ while they work, so that only the
 * user's selections are notified. Each line of a list or combo keeps its code page 932 bytes
 * beside the text shown, and reading it returns those bytes. Destroy ends the dialog: the
 * procedure gets a last kDestroy, after which Send delivers nothing more.
 */
#include "platform/qt/qt_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "platform/accelerator_key.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_drop.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_gone.h"

using resources::ControlKind;
namespace style = resources::style;

namespace {

// The top-level frame: the close box and the system menu only ask the procedure.
class DialogFrame : public QMainWindow {
 public:
  std::function<void()> onCloseRequest;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // An ignored close event leaves the window open; whether it goes is up to the procedure, which
    // can answer kClose with Destroy.
    event->ignore();
    if (onCloseRequest) onCloseRequest();
  }
};

// The client area; reports its paints so the procedure can draw after the widgets did.
class ClientArea : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> onPaint;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (onPaint) onPaint();
  }
};

// Marks a stretch in which the program itself changes a list or combo; the selection handlers set
// up in Connect stay silent while the count is not zero. A count instead of a flag lets scopes
// nest: an inner one goes from 2 back to 1 and the outer one still holds.
class ProgramChange {
 public:
  explicit ProgramChange(int& depth) : depth_(depth) { ++depth_; }
  ~ProgramChange() { --depth_; }
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;

 private:
  int& depth_;
};

// Holds a widget's painting off while many lines go in, so it is updated once at the end.
class NoUpdates {
 public:
  // The former state is remembered, so a widget whose updates were already off stays off
  // afterwards.
  explicit NoUpdates(QWidget* widget) : widget_(widget), enabled_(widget->updatesEnabled()) {
    widget_->setUpdatesEnabled(false);
  }
  ~NoUpdates() {
    if (widget_) widget_->setUpdatesEnabled(enabled_);
  }
  NoUpdates(const NoUpdates&) = delete;
  NoUpdates& operator=(const NoUpdates&) = delete;

 private:
  // Becomes null if the widget is deleted in the meantime; the destructor then has nothing to
  // restore.
  QPointer<QWidget> widget_;
  bool enabled_;
};

// Takes the length from the array, so a zero byte does not end the text. Data that was never set,
// such as that of a combo with no selection, gives an empty string.
std::string BytesOf(const QVariant& data) {
  QByteArray bytes = data.toByteArray();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

QByteArray ToByteArray(const std::string& text) {
  return QByteArray(text.data(), qsizetype(text.size()));
}

// Asks for the selection and not for the current row: Qt keeps the two apart, and a row can stay
// current after clearSelection. -1 when nothing is selected.
int SelectedRow(QListWidget* list) {
  QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// The item carries the text twice: converted for display, and as the original bytes, which sorting
// and ListGetText use. It has no owner until the caller inserts it into a list.
QListWidgetItem* MakeLine(const std::string& text) {
  auto* item = new QListWidgetItem(qt_text::FromCp932(text));
  item->setData(kCp932Role, ToByteArray(text));
  return item;
}

// CustomizeWindowHint switches off Qt's default decorations, so the frame has just what the styles
// ask for. The close button comes with the system menu: kCaption and kSystemMenu together give a
// title, the menu and a close button, but no minimize button.
Qt::WindowFlags FrameFlags(uint32_t styles) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (styles & style::kCaption) flags |= Qt::WindowTitleHint;
  if (styles & style::kSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (styles & style::kMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

// kInitDialog goes out after the constructor has finished, so the procedure finds its controls in
// place, and before a top-level window is shown, so what it fills in is there from the first
// picture. The procedure may call Destroy during that message; the window then stays hidden, but
// the dialog object is still returned.
std::unique_ptr<QtDialog> QtDialog::Create(const resources::DialogTemplate& dialogTemplate,
                                           DialogProc proc, QtDialog* parent) {
  std::unique_ptr<QtDialog> dialog(new QtDialog(dialogTemplate, std::move(proc), parent));
  dialog->Send(msg::kInitDialog);
  if ((dialogTemplate.styles & style::kVisible) && !dialog->destroyed_ && dialog->top_) {
    dialog->top_->show();
  }
  return dialog;
}

// A child dialog is a bare client area inside its parent's: top_ and surface_ are then the same
// widget. A top-level dialog has a frame as top_ and the client area within it as surface_.
QtDialog::QtDialog(const resources::DialogTemplate& t, DialogProc proc, QtDialog* parent)
    : proc_(std::move(proc)) {
  QFont font = dialog_units::TemplateFont(t.fontName, t.pointSize);
  dialog_units::BaseUnits base = dialog_units::Measure(font);
  QSize clientSize = dialog_units::ToPixels(base, 0, 0, t.width, t.height).size();

  auto* area = new ClientArea(parent ? parent->surface_.data() : nullptr);
  area->onPaint = [this] { QueuePaint(); };
  area->setFont(font);
  surface_ = area;
  if (parent) {
    area->setGeometry(QRect(QPoint(0, 0), clientSize));
    area->setVisible(t.styles & style::kVisible);
    top_ = area;
    self_ = std::make_unique<QtWindow>(area);
  } else {
    auto* frame = new DialogFrame;
    frame->onCloseRequest = [this] { Send(msg::kClose); };
    frame->setWindowFlags(FrameFlags(t.styles));
    frame->setWindowTitle(qt_text::FromCp932(t.caption));
    frame->setCentralWidget(area);
    area->setFixedSize(clientSize);
    // The frame takes its size from its contents and cannot be resized; a menu bar adds to the
    // height instead of taking it from the client area, whose size is fixed just before.
    frame->layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (!t.menuName.empty()) BuildMenu(frame, t.menuName);
    top_ = frame;
    self_ = std::make_unique<QtWindow>(frame, area);
    // A window that went without Destroy is destroyed all the same: the procedure learns of
    // it as always, by kDestroy, and nothing is left running without a window.
    gone_ = std::make_unique<WindowGoneWatch>(frame, [this] { Destroy(); });
  }
  for (const resources::ControlTemplate& control : t.controls) {
    QWidget* widget = CreateControl(control, area, base);
    // A control without an id is shown but not recorded, so it never notifies and its text cannot
    // be changed through the dialog.
    if (control.id == resources::kNoId) continue;
    Control& entry = controls_[control.id];
    entry.kind = control.kind;
    entry.styles = control.styles;
    entry.widget = widget;
    entry.window = std::make_unique<QtWindow>(widget);
    entry.set = {control.text, qt_text::FromCp932(control.text)};
    // Connect reads the kind, styles and widget from the entry, so they must be filled in before
    // this call.
    Connect(control.id, entry);
  }
}

// The watch goes first, or deleting the frame would look like a window that went by itself and
// would run Destroy. The children follow while the surface that holds their widgets still exists.
// No kDestroy is sent from here; an owner that wants the procedure to hear of the end calls
// Destroy first.
QtDialog::~QtDialog() {
  gone_.reset();
  children_.clear();
  if (top_) delete top_.data();
}

// A name without a menu template leaves the frame without a menu. A chosen item reaches the
// procedure as kCommand with kClicked, like a button, but no control window is passed along. The
// actions are kept by id for EnableMenuItem and for the shortcuts.
void QtDialog::BuildMenu(QMainWindow* window, const std::string& menuName) {
  const resources::MenuTemplate* menu = resources::FindMenuTemplate(menuName);
  if (!menu) return;
  for (const resources::MenuPopupTemplate& popup : menu->popups) {
    QMenu* popupMenu = window->menuBar()->addMenu(qt_text::FromCp932(popup.text));
    for (const resources::MenuItemTemplate& item : popup.items) {
      QAction* action = popupMenu->addAction(qt_text::FromCp932(item.text));
      int id = item.id;
      QObject::connect(action, &QAction::triggered, action,
                       [this, id] { Send(msg::kCommand, MakeCommandParam(id, notify::kClicked)); });
      menuActions_[id] = action;
    }
  }
}

// Handlers capture the id and look the control up when they run. The widget is the context object
// of each signal connection, so the connection ends with it. A list box without kNotify is left
// unconnected.
void QtDialog::Connect(int id, Control& control) {
  QWidget* widget = control.widget;
  switch (control.kind) {
    case ControlKind::ListBox: {
      if (!(control.styles & style::kNotify)) break;
      auto* list = dynamic_cast<HookedListWidget*>(widget);
      if (!list) break;
      // A click notifies once it is handled, also on the line already selected; keys and
      // drags notify when they change the selection.
      list->onLineClicked = [this, id] {
        if (programChanges_ == 0) Notify(id, notify::kListSelChange);
      };
      // A press on another line changes the selection while InMousePress is true; that change is
      // skipped here because onLineClicked reports the same click afterwards. One click thus gives
      // one notification.
      QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, id, list] {
        if (programChanges_ == 0 && !list->InMousePress()) Notify(id, notify::kListSelChange);
      });
      QObject::connect(list, &QListWidget::doubleClicked, list,
                       [this, id] { Notify(id, notify::kListDblClk); });
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(widget);
      QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, id] {
        if (programChanges_ == 0) Notify(id, notify::kComboSelChange);
      });
      break;
    }
    case ControlKind::Edit: {
      // Typed changes only; a text set by the program notifies from SetItemText.
      auto* edit = static_cast<EditBox*>(widget);
      QObject::connect(edit, &QLineEdit::textEdited, edit,
                       [this, id] { Notify(id, notify::kEditUpdate); });
      // The command is looked up at each use, since SetAccelerators sets undoCommand_ and
      // redoCommand_ only after the controls exist. Zero means that no shortcut named one, and the
      // box then has no undo or redo.
      edit->historyAction = [this](bool redo) {
        const int command = redo ? redoCommand_ : undoCommand_;
        return command ? MenuAction(command) : nullptr;
      };
      break;
    }
    case ControlKind::PushButton: {
      auto* button = static_cast<QPushButton*>(widget);
      QObject::connect(button, &QPushButton::clicked, button,
                       [this, id] { Notify(id, notify::kClicked); });
      break;
    }
    default:
      break;
  }
}

// The gate to the procedure: with no procedure, or once destroyed_ is set, a message is dropped
// and the answer is 0. destroying_ is not tested, because kDestroy itself has to pass.
intptr_t QtDialog::Send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (!proc_ || destroyed_) return 0;
  return proc_(*this, message, wparam, lparam);
}

// Passes the control's window as the last parameter, or null for an unknown id.
void QtDialog::Notify(int id, int code) {
  auto it = controls_.find(id);
  Window* window = it != controls_.end() ? it->second.window.get() : nullptr;
  Send(msg::kCommand, MakeCommandParam(id, code), reinterpret_cast<intptr_t>(window));
}

void QtDialog::QueuePaint() {
  // Delivered once the whole paint pass is over, so the widgets are already drawn.
  if (paintQueued_ || !surface_) return;
  // Further paints before the delivery add nothing: five paint events in one pass still give one
  // kPaint.
  paintQueued_ = true;
  QMetaObject::invokeMethod(
      surface_,
      [this] {
        // Cleared before the message, so that a paint which comes while the procedure is drawing
        // can queue the next kPaint.
        paintQueued_ = false;
        Send(msg::kPaint);
      },
      Qt::QueuedConnection);
}

// The kind must match as well as the id, which is what makes the static casts of List, Combo and
// the insert methods valid. Null also when the widget is gone or the dialog destroyed, and callers
// then do nothing or return their empty value.
QtDialog::Control* QtDialog::Find(int id, ControlKind kind) {
  if (destroyed_) return nullptr;
  auto it = controls_.find(id);
  if (it == controls_.end() || it->second.kind != kind || !it->second.widget) return nullptr;
  return &it->second;
}

QListWidget* QtDialog::List(int id) {
  Control* c = Find(id, ControlKind::ListBox);
  return c ? static_cast<QListWidget*>(c->widget.data()) : nullptr;
}

QComboBox* QtDialog::Combo(int id) {
  Control* c = Find(id, ControlKind::ComboBox);
  return c ? static_cast<QComboBox*>(c->widget.data()) : nullptr;
}

Window* QtDialog::Item(int id) {
  if (destroyed_) return nullptr;
  auto it = controls_.find(id);
  return it != controls_.end() ? it->second.window.get() : nullptr;
}

// Does not test destroyed_, unlike Item: the widget can still be had after Destroy until Qt has
// deleted it.
QWidget* QtDialog::ItemWidget(int id) const {
  auto it = controls_.find(id);
  return it != controls_.end() ? it->second.widget.data() : nullptr;
}

QAction* QtDialog::MenuAction(int commandId) const {
  auto it = menuActions_.find(commandId);
  return it != menuActions_.end() ? it->second.data() : nullptr;
}

void QtDialog::SetTitle(const std::string& text) {
  if (top_ && !destroyed_) top_->setWindowTitle(qt_text::FromCp932(text));
}

void QtDialog::SetIcon(const std::string& resourceName) {
  QIcon icon = IconResource(resourceName);
  // A name that yields no icon leaves the present one in place.
  if (top_ && !destroyed_ && !icon.isNull()) top_->setWindowIcon(icon);
}

void QtDialog::SetItemText(int id, const std::string& text) {
  auto it = controls_.find(id);
  if (destroyed_ || it == controls_.end() || !it->second.widget) return;
  Control& c = it->second;
  QString shown = qt_text::FromCp932(text);
  // Stored before the widget changes, because the notification below may make the procedure read
  // the text back at once.
  c.set = {text, shown};
  switch (c.kind) {
    case ControlKind::Edit:
      static_cast<QLineEdit*>(c.widget.data())->setText(shown);
      // setText does not emit textEdited, so the handler from Connect stays silent and the
      // notification is sent here, also when the new text equals the old.
      Notify(id, notify::kEditUpdate);
      break;
    case ControlKind::Label:
      static_cast<QLabel*>(c.widget.data())->setText(shown);
      break;
    case ControlKind::PushButton:
      static_cast<QPushButton*>(c.widget.data())->setText(shown);
      break;
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(c.widget.data())->setTitle(shown);
      break;
    default:
      break;
  }
}

// Edits, labels, buttons and group boxes hand the text now in the widget to the stored pair, as
// the user may have typed since it was set. A combo answers with the bytes of its selected line
// instead, empty when none is. Other kinds give an empty string.
std::string QtDialog::GetItemText(int id, size_t bufferSize) {
  auto it = controls_.find(id);
  if (destroyed_ || it == controls_.end() || !it->second.widget) return {};
  Control& c = it->second;
  QWidget* w = c.widget;
  QString shown;
  switch (c.kind) {
    case ControlKind::Edit:
      shown = static_cast<QLineEdit*>(w)->text();
      break;
    case ControlKind::Label:
      shown = static_cast<QLabel*>(w)->text();
      break;
    case ControlKind::PushButton:
      shown = static_cast<QPushButton*>(w)->text();
      break;
    case ControlKind::GroupBox:
      shown = static_cast<QGroupBox*>(w)->title();
      break;
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      return control_text::CutToBuffer(BytesOf(combo->currentData(kCp932Role)), bufferSize);
    }
    default:
      return {};
  }
  return c.set.Read(shown, bufferSize, qt_text::ToUtf8);
}

// Sorted lists find the place by comparing the stored bytes, not the displayed text; others
// append. Returns the index where the line went. Callers hold a ProgramChange around it.
int QtDialog::InsertListLine(Control& c, const std::string& text) {
  auto* list = static_cast<QListWidget*>(c.widget.data());
  int position = list->count();
  if (c.styles & style::kSorted) {
    position = control_text::SortedPosition(
        list->count(), [list](int i) { return BytesOf(list->item(i)->data(kCp932Role)); }, text);
  }
  list->insertItem(position, MakeLine(text));
  return position;
}

int QtDialog::ListAddString(int id, const std::string& text) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c) return -1;
  ProgramChange change(programChanges_);
  return InsertListLine(*c, text);
}

void QtDialog::ListAddStrings(int id, const std::vector<std::string>& lines) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c) return;
  ProgramChange change(programChanges_);
  NoUpdates quiet(c->widget);
  for (const std::string& text : lines) InsertListLine(*c, text);
}

// Puts the line where it is told, even in a sorted list. In a list of three lines, -1 and 3 both
// append and return 3, while 4 inserts nothing and returns -1.
int QtDialog::ListInsertString(int id, int index, const std::string& text) {
  QListWidget* list = List(id);
  if (!list || index < -1 || index > list->count()) return -1;
  if (index == -1) index = list->count();
  ProgramChange change(programChanges_);
  list->insertItem(index, MakeLine(text));
  return index;
}

void QtDialog::ListDeleteString(int id, int index) {
  QListWidget* list = List(id);
  if (!list || index < 0 || index >= list->count()) return;
  ProgramChange change(programChanges_);
  // Must be read before the line is taken out, since the view may then have selected another one.
  bool wasSelected = SelectedRow(list) == index;
  // takeItem hands over ownership, so the item has to be deleted here.
  delete list->takeItem(index);
  // The view would move the selection to a neighbour; the deleted line takes it away.
  if (wasSelected) list->clearSelection();
}

void QtDialog::ListResetContent(int id) {
  QListWidget* list = List(id);
  if (!list) return;
  ProgramChange change(programChanges_);
  list->clear();
}

// An index outside the list, such as -1, removes the selection. The procedure is not notified
// either way.
void QtDialog::ListSetCurSel(int id, int index) {
  QListWidget* list = List(id);
  if (!list) return;
  ProgramChange change(programChanges_);
  if (index >= 0 && index < list->count()) {
    list->setCurrentRow(index);
  } else {
    list->clearSelection();
    list->setCurrentRow(-1);
  }
}

int QtDialog::ListGetCurSel(int id) {
  QListWidget* list = List(id);
  return list ? SelectedRow(list) : -1;
}

std::string QtDialog::ListGetText(int id, int index) {
  QListWidget* list = List(id);
  if (!list || index < 0 || index >= list->count()) return {};
  return BytesOf(list->item(index)->data(kCp932Role));
}

int QtDialog::ListGetCount(int id) {
  QListWidget* list = List(id);
  return list ? list->count() : 0;
}

int QtDialog::InsertComboLine(Control& c, const std::string& text) {
  auto* combo = static_cast<QComboBox*>(c.widget.data());
  int position = combo->count();
  if (c.styles & style::kSorted) {
    position = control_text::SortedPosition(
        combo->count(), [combo](int i) { return BytesOf(combo->itemData(i, kCp932Role)); }, text);
  }
  int selected = combo->currentIndex();
  combo->insertItem(position, qt_text::FromCp932(text));
  combo->setItemData(position, ToByteArray(text), kCp932Role);
  // Adding a line never selects it (the box selects its first line by itself).
  if (selected == -1) combo->setCurrentIndex(-1);
  return position;
}

int QtDialog::ComboAddString(int id, const std::string& text) {
  Control* c = Find(id, ControlKind::ComboBox);
  if (!c) return -1;
  ProgramChange change(programChanges_);
  return InsertComboLine(*c, text);
}

void QtDialog::ComboAddStrings(int id, const std::vector<std::string>& lines) {
  Control* c = Find(id, ControlKind::ComboBox);
  if (!c) return;
  ProgramChange change(programChanges_);
  NoUpdates quiet(c->widget);
  for (const std::string& text : lines) InsertComboLine(*c, text);
}

void QtDialog::ComboResetContent(int id) {
  QComboBox* combo = Combo(id);
  if (!combo) return;
  ProgramChange change(programChanges_);
  combo->clear();
}

void QtDialog::ComboSetCurSel(int id, int index) {
  QComboBox* combo = Combo(id);
  if (!combo) return;
  ProgramChange change(programChanges_);
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int QtDialog::ComboGetCurSel(int id) {
  QComboBox* combo = Combo(id);
  return combo ? combo->currentIndex() : -1;
}

int QtDialog::ComboGetCount(int id) {
  QComboBox* combo = Combo(id);
  return combo ? combo->count() : 0;
}

std::string QtDialog::ComboGetText(int id, int index) {
  QComboBox* combo = Combo(id);
  if (!combo || index < 0 || index >= combo->count()) return {};
  return BytesOf(combo->itemData(index, kCp932Role));
}

void QtDialog::SetListKeyHook(int id, KeyHook hook) {
  // An unknown id gives a null list, which the cast passes on, so nothing happens. A new hook
  // replaces the one before it.
  if (auto* list = dynamic_cast<HookedListWidget*>(List(id))) list->keyHook = std::move(hook);
}

void QtDialog::AcceptFileDrops() {
  // Only a top-level dialog takes drops; for a child, top_ is not a window and the call does
  // nothing.
  if (!top_ || destroyed_ || !top_->isWindow()) return;
  // Edit boxes would take a dropped file's name as text; the window takes the drop instead.
  for (auto& entry : controls_) {
    Control& control = entry.second;
    if (control.kind == ControlKind::Edit && control.widget) control.widget->setAcceptDrops(false);
  }
  qt_drop::AcceptFiles(top_, [this](QPoint at, const QList<QUrl>& urls) {
    // Later, as a posted message: the procedure may open boxes, which must not run inside
    // the drag-and-drop exchange with the file manager.
    QMetaObject::invokeMethod(
        top_, [this, at, urls] { DeliverDrop(at, urls); }, Qt::QueuedConnection);
  });
}

void QtDialog::DeliverDrop(QPoint at, const QList<QUrl>& urls) {
  // Tested again because this runs from the event queue, and the dialog may have been destroyed
  // since the drop.
  if (destroyed_ || !top_ || !surface_) return;
  DroppedFiles drop;
  drop.files = qt_drop::FilesOf(urls);
  QWidget* hit = top_->childAt(at);
  // childAt gives the innermost widget, for a list its viewport, so the search climbs the parents
  // until it meets a recorded control. If it reaches the window first, controlId and line keep
  // their defaults.
  for (; hit && hit != top_; hit = hit->parentWidget()) {
    auto found = std::find_if(controls_.begin(), controls_.end(),
                              [hit](const auto& entry) { return entry.second.widget == hit; });
    if (found == controls_.end()) continue;
    drop.controlId = found->first;
    if (auto* list = qobject_cast<QListWidget*>(hit)) {
      // indexAt expects viewport coordinates, hence the mapping from the window. A drop below the
      // last line gives -1.
      QModelIndex line = list->indexAt(list->viewport()->mapFrom(top_, at));
      drop.line = line.isValid() ? line.row() : -1;
    }
    break;
  }
  // The drop lives on this stack frame, so the procedure must copy whatever it needs beyond the
  // message.
  Send(msg::kDropFiles, 0, reinterpret_cast<intptr_t>(&drop));
}

void QtDialog::SetAccelerators(const std::string& tableName) {
  const resources::AcceleratorTableTemplate* table = resources::FindAcceleratorTable(tableName);
  if (!table || !top_ || destroyed_) return;
  for (const resources::AcceleratorTemplate& entry : table->entries) {
    // The one reading of a shortcut's name, the Win32 side's too.
    const std::optional<AcceleratorKey> parsed = ParseAcceleratorKey(entry.key);
    if (!parsed) continue;
    Qt::KeyboardModifiers modifiers;
    if (parsed->control) modifiers |= Qt::ControlModifier;
    if (parsed->shift) modifiers |= Qt::ShiftModifier;
    if (parsed->alt) modifiers |= Qt::AltModifier;
    QKeySequence key(QKeyCombination(modifiers, Qt::Key(QtKeyFromVirtualKey(parsed->virtualKey))));
    int id = entry.id;
    const EditHistoryKey history = EditHistoryKeyOf(*parsed);
    // The first undo key in the table decides the command, and likewise for redo; edit boxes reach
    // it through historyAction.
    if (history == EditHistoryKey::Undo && !undoCommand_) undoCommand_ = id;
    if (history == EditHistoryKey::Redo && !redoCommand_) redoCommand_ = id;
    // A key whose command is in the menu belongs to the menu action, so disabling the item
    // disables the key as well. Keys without a menu item get a shortcut of their own, owned by the
    // window.
    if (QAction* action = MenuAction(id)) {
      // The menu shows the first one next to the item's text, which stays as the template has
      // it; every one of them triggers the item.
      action->setShortcuts(action->shortcuts() << key);
      action->setShortcutContext(Qt::WindowShortcut);
      continue;
    }
    auto* shortcut = new QShortcut(key, top_);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut,
                     [this, id] { Send(msg::kCommand, MakeCommandParam(id, notify::kClicked)); });
  }
}

void QtDialog::EnableMenuItem(int commandId, bool enabled) {
  if (QAction* action = MenuAction(commandId)) action->setEnabled(enabled);
}

// Returns before kClose is handled, so it can be called from within a handler. Should the dialog
// be destroyed first, the message is dropped.
void QtDialog::PostClose() {
  if (!top_ || destroyed_) return;
  QMetaObject::invokeMethod(
      top_, [this] { Send(msg::kClose); }, Qt::QueuedConnection);
}

// The order matters. destroying_ stops a second run when the procedure calls Destroy from
// kDestroy, and the watch is released so that the window's deletion is not reported. The procedure
// hears kDestroy before the children do, while controls can still be read; destroyed_ is set only
// after that and shuts off both messages and access.
void QtDialog::Destroy() {
  if (destroying_ || destroyed_) return;
  destroying_ = true;
  gone_.reset();
  Send(msg::kDestroy);
  for (auto& child : children_) child->Destroy();
  destroyed_ = true;
  if (top_) {
    top_->hide();
    // Later: Destroy may run inside a handler of one of the widgets.
    top_->deleteLater();
  }
}

// Null for an unknown template or a destroyed parent. The parent owns the child, and the pointer
// stays valid until the parent object is deleted, even after the child's Destroy.
Dialog* QtDialog::CreateChild(const std::string& templateName, DialogProc proc) {
  const resources::DialogTemplate* t = resources::FindDialogTemplate(templateName);
  if (!t || destroyed_) return nullptr;
  children_.push_back(Create(*t, std::move(proc), this));
  return children_.back().get();
}
