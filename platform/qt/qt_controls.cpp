#include "platform/qt/qt_controls.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

#include "platform/opaque_rows.h"
#include "platform/qt/qt_text.h"

using resources::ControlKind;
namespace style = resources::style;

PixelBox::PixelBox(QWidget* parent, bool sunkenEdge) : QFrame(parent) {
  if (sunkenEdge) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
  }
  // Paints all of itself, so a repaint of the box never repaints the dialog under it (whose
  // paint makes the editor present into the boxes again).
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PixelBox::SetPixels(const uint32_t* argb, int width, int height, int stride) {
  bool changed = false;
  if (!argb || width <= 0 || height <= 0 || stride < width) {
    changed = !pixels_.isNull();
    pixels_ = QImage();
  } else {
    // The same frame presented again (an idle editor presents the same picture 60 times a
    // second) is neither copied into fresh memory nor painted again.
    if (pixels_.width() != width || pixels_.height() != height) {
      pixels_ = QImage(width, height, QImage::Format_RGB32);
      changed = true;
    }
    uchar* bits = pixels_.bits();
    for (int y = 0; y < height; ++y) {
      const uint32_t* from = argb + size_t(y) * size_t(stride);
      auto* to = reinterpret_cast<uint32_t*>(bits + size_t(y) * pixels_.bytesPerLine());
      changed |= UpdateOpaqueRow(from, to, width);
    }
  }
  if (!changed) return;
  // A present shows its picture at once, as a device's present does; painting later would
  // also leave the work outside the frame that made it.
  if (isVisible()) {
    repaint();
  } else {
    update();
  }
}

void PixelBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!pixels_.isNull()) {
    painter.setClipRect(contentsRect());
    painter.drawImage(contentsRect().topLeft(), pixels_);
    painter.setClipping(false);
  }
  drawFrame(&painter);
}

void HookedListWidget::keyPressEvent(QKeyEvent* event) {
  if (keyHook) {
    if (int key = VirtualKeyFromQt(event->key())) keyHook(key);
  }
  QListWidget::keyPressEvent(event);
}

void HookedListWidget::mousePressEvent(QMouseEvent* event) {
  QModelIndex line = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !line.isValid()) {
    // The list takes the focus and nothing else happens.
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  inMousePress_ = true;
  QListWidget::mousePressEvent(event);
  inMousePress_ = false;
  if (onLineClicked) onLineClicked();
}

void HookedListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid()) {
    event->accept();
    return;
  }
  QListWidget::mouseDoubleClickEvent(event);
}

QItemSelectionModel::SelectionFlags HookedListWidget::selectionCommand(const QModelIndex& index,
                                                                       const QEvent* event) const {
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  // Ctrl+click on the selected line would deselect it; a single-selection list keeps it.
  if (selectionMode() == SingleSelection &&
      (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  return command;
}

namespace {

// Lines as tall as a Windows list box makes them for the dialog font: the character height
// and one pixel, so a list shows as many lines as it does there.
class LineDelegate : public QStyledItemDelegate {
 public:
  LineDelegate(QObject* parent, int lineHeight)
      : QStyledItemDelegate(parent), height_(lineHeight) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height_);
  }

 private:
  int height_;
};

// Makes the drop-down a list below the box (which honours the visible line count and has a
// scroll bar) instead of a menu over it.
class DropListStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

DropListCombo::DropListCombo(QWidget* parent) : QComboBox(parent) {
  auto* dropStyle = new DropListStyle;
  dropStyle->setParent(this);
  setStyle(dropStyle);
  setEditable(false);
  // A Windows drop-down cuts a long line at its right edge, so the line's start (the slot and
  // the file name) stays readable.
  view()->setTextElideMode(Qt::ElideNone);
}

void DropListCombo::showPopup() {
  // Whole lines that fit the template's drop-down height, as the lines are tall here.
  int lineHeight = count() > 0 ? view()->sizeHintForRow(0) : fontMetrics().height();
  setMaxVisibleItems(std::max(1, dropHeight_ / std::max(1, lineHeight)));
  QComboBox::showPopup();
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  // The box claims its undo and redo keys before the window's shortcuts see them, so they
  // come here, also while the window's command is greyed; they act as the command would.
  const bool undo = event->matches(QKeySequence::Undo);
  if (undo || event->matches(QKeySequence::Redo)) {
    if (QAction* action = historyAction ? historyAction(!undo) : nullptr) action->trigger();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

bool IsStandardEditEntry(const QAction* entry, const char* sourceText) {
  return entry->text().section(u'\t', 0, 0) == QLineEdit::tr(sourceText);
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (!menu) return;
  for (QAction* entry : menu->actions()) {
    const bool redo = IsStandardEditEntry(entry, "&Redo");
    if (!redo && !IsStandardEditEntry(entry, "&Undo")) continue;
    QObject::disconnect(entry, nullptr, this, nullptr);
    QAction* command = historyAction ? historyAction(redo) : nullptr;
    if (!command) {
      menu->removeAction(entry);  // the separator after it collapses
      continue;
    }
    entry->setEnabled(command->isEnabled());
    QObject::connect(entry, &QAction::triggered, command, [command] { command->trigger(); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

QValidator::State Cp932Validator::validate(QString& input, int&) const {
  return qt_text::ToCp932(input) ? Acceptable : Invalid;
}

namespace {

// Qt keys and their virtual-key codes, beside the letters, digits and function keys.
const std::pair<int, int> kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},       {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},     {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
};

}  // namespace

int VirtualKeyFromQt(int qtKey) {
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
    return qtKey;  // same codes as ASCII
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  for (auto [qt, virtualKey] : kKeys) {
    if (qt == qtKey) return virtualKey;
  }
  return 0;
}

int QtKeyFromVirtualKey(int virtualKey) {
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
    return virtualKey;
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return Qt::Key_F1 + (virtualKey - 0x70);
  for (auto [qt, code] : kKeys) {
    if (code == virtualKey) return qt;
  }
  return 0;
}

namespace {

void SetSunkenEdge(QFrame* frame) {
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(1);
}

QWidget* MakeWidget(const resources::ControlTemplate& c, QWidget* parent) {
  QString text = qt_text::FromCp932(c.text);
  switch (c.kind) {
    case ControlKind::GroupBox:
      return new QGroupBox(text, parent);
    case ControlKind::Label: {
      auto* label = new QLabel(text, parent);
      label->setTextFormat(Qt::PlainText);
      // Centred: the font's line is taller than the character height the layout allows for.
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      if (c.styles & style::kSunkenEdge) SetSunkenEdge(label);
      return label;
    }
    case ControlKind::StaticBox:
      return new PixelBox(parent, c.styles & style::kSunkenEdge);
    case ControlKind::ListBox: {
      auto* list = new HookedListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setUniformItemSizes(true);
      list->setTextElideMode(Qt::ElideNone);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setVerticalScrollBarPolicy(
          (c.styles & style::kVerticalScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      if (!(c.styles & style::kBorder)) list->setFrameShape(QFrame::NoFrame);
      return list;
    }
    case ControlKind::Edit: {
      auto* edit = new EditBox(parent);
      edit->setValidator(new Cp932Validator(edit));
      edit->setFrame(c.styles & style::kBorder);
      return edit;
    }
    case ControlKind::ComboBox:
      return new DropListCombo(parent);
    case ControlKind::PushButton:
      return new QPushButton(text, parent);
  }
  return nullptr;
}

}  // namespace

QWidget* CreateControl(const resources::ControlTemplate& c, QWidget* parent,
                       const dialog_units::BaseUnits& base) {
  QWidget* widget = MakeWidget(c, parent);
  QRect r = dialog_units::ToPixels(base, c.x, c.y, c.width, c.height);
  if (auto* list = qobject_cast<QListWidget*>(widget))
    list->setItemDelegate(new LineDelegate(list, base.y + 1));
  if (auto* combo = dynamic_cast<DropListCombo*>(widget)) {
    // The template's height is the box with its dropped-down list; the box itself is one line.
    combo->setItemDelegate(new LineDelegate(combo, base.y + 1));
    // As tall as a Windows drop-down list's box for this font (the character height and its
    // edges), so it ends where the template expects; Qt's own height would reach into the
    // control below it.
    int boxHeight = std::min(combo->sizeHint().height(), base.y + 8);
    combo->SetDropHeight(std::max(0, r.height() - boxHeight));
    r.setHeight(boxHeight);
  }
  widget->setGeometry(r);
  return widget;
}
