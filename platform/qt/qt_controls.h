// The widgets that stand for the template's controls, and how each is built.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QValidator>
#include <functional>

#include "platform/qt/dialog_units.h"
#include "resources/dialog_templates.h"

// A static box that shows the last image presented into it, inside its edge.
class PixelBox : public QFrame {
 public:
  PixelBox(QWidget* parent, bool sunkenEdge);
  // Keeps a copy; alpha is ignored, as when a device presents into a window.
  void SetPixels(const uint32_t* argb, int width, int height, int stride);
  const QImage& Pixels() const { return pixels_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage pixels_;
};

// A single-selection list box that takes mouse clicks as a Windows list box does: only the
// left button selects, a click below the last line changes nothing, Ctrl+click never removes
// the selection, and every click on a line is reported (onLineClicked), also on the line
// already selected. Key presses reach keyHook before the list handles them.
class HookedListWidget : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void(int virtualKey)> keyHook;
  std::function<void()> onLineClicked;
  // True while a mouse press is handled: its selection change is reported by onLineClicked.
  bool InMousePress() const { return inMousePress_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;

 private:
  bool inMousePress_ = false;
};

// A drop-down list that drops below the box at the height its template gives, with a scroll
// bar, as a Windows combo box does (Qt's own styles open it over the box, as tall as the
// screen allows).
class DropListCombo : public QComboBox {
 public:
  explicit DropListCombo(QWidget* parent);
  // Height in pixels of the dropped-down list.
  void SetDropHeight(int pixels) { dropHeight_ = pixels; }
  int DropHeight() const { return dropHeight_; }
  void showPopup() override;

 private:
  int dropHeight_ = 0;
};

// A single-line edit box with no history of its own: its undo and redo (its keys and its
// context menu's entries) are the window's commands for them, greyed with them.
class EditBox : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // The window's command for the box's undo (or redo); null: the box has none.
  std::function<QAction*(bool redo)> historyAction;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

// Whether an entry of Qt's own context menu of a line edit is the one of that text in Qt's
// source ("&Undo", "&Redo"): its text as translated, before the shortcut Qt puts after a tab.
bool IsStandardEditEntry(const QAction* entry, const char* sourceText);

// Refuses typed text that has no code page 932 form: the edit keeps its previous text.
class Cp932Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// The virtual-key code of a Qt key (0 when it has none).
int VirtualKeyFromQt(int qtKey);
// The Qt key of a virtual-key code (0 when it has none).
int QtKeyFromVirtualKey(int virtualKey);

// Item data role holding a line's code page 932 bytes, so they read back unchanged.
constexpr int kCp932Role = Qt::UserRole + 1;

// Builds the widget of one control, placed and styled as the template says.
QWidget* CreateControl(const resources::ControlTemplate& control, QWidget* parent,
                       const dialog_units::BaseUnits& base);
