// A dialog built from a template over Qt Widgets: a fixed-size top-level window with its menu
// bar, or a frameless child inside its parent's client area.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/control_text.h"
#include "platform/dialog.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/window_gone.h"
#include "resources/dialog_templates.h"

class QAction;
class QComboBox;
class QListWidget;
class QMainWindow;

class QtDialog : public Dialog {
 public:
  // Builds the window, delivers kInitDialog, then shows it when the template is visible.
  // parent null: a top-level window; else a child in the parent's client area.
  static std::unique_ptr<QtDialog> Create(const resources::DialogTemplate& dialogTemplate,
                                          DialogProc proc, QtDialog* parent = nullptr);
  // Takes the window down without kDestroy (that comes only from Destroy).
  ~QtDialog() override;

  Window& Self() override { return *self_; }
  Window* Item(int id) override;
  void SetTitle(const std::string& text) override;
  void SetIcon(const std::string& resourceName) override;
  void SetItemText(int id, const std::string& text) override;
  std::string GetItemText(int id, size_t bufferSize) override;
  int ListAddString(int id, const std::string& text) override;
  void ListAddStrings(int id, const std::vector<std::string>& lines) override;
  int ListInsertString(int id, int index, const std::string& text) override;
  void ListDeleteString(int id, int index) override;
  void ListResetContent(int id) override;
  void ListSetCurSel(int id, int index) override;
  int ListGetCurSel(int id) override;
  std::string ListGetText(int id, int index) override;
  int ListGetCount(int id) override;
  int ComboAddString(int id, const std::string& text) override;
  void ComboAddStrings(int id, const std::vector<std::string>& lines) override;
  void ComboResetContent(int id) override;
  void ComboSetCurSel(int id, int index) override;
  int ComboGetCurSel(int id) override;
  int ComboGetCount(int id) override;
  std::string ComboGetText(int id, int index) override;
  void SetListKeyHook(int id, KeyHook hook) override;
  void AcceptFileDrops() override;
  void SetAccelerators(const std::string& tableName) override;
  void EnableMenuItem(int commandId, bool enabled) override;
  void PostClose() override;
  void Destroy() override;
  bool IsDestroyed() const override { return destroyed_; }
  Dialog* CreateChild(const std::string& templateName, DialogProc proc) override;

  // What the test driver reaches; null when missing or destroyed.
  QWidget* TopWidget() const { return top_; }
  QWidget* ItemWidget(int id) const;
  QAction* MenuAction(int commandId) const;

 private:
  struct Control {
    resources::ControlKind kind;
    uint32_t styles = 0;
    QPointer<QWidget> widget;
    std::unique_ptr<QtWindow> window;
    control_text::SetText<QString> set;
  };

  QtDialog(const resources::DialogTemplate& dialogTemplate, DialogProc proc, QtDialog* parent);
  void BuildMenu(QMainWindow* window, const std::string& menuName);
  void AddControl(const resources::ControlTemplate& control);
  void Connect(int id, Control& control);
  intptr_t Send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
  void Notify(int id, int code);
  void QueuePaint();
  // The control (and list line) under a point of the top-level window.
  void DeliverDrop(QPoint at, const QList<QUrl>& urls);
  Control* Find(int id, resources::ControlKind kind);
  // One line into a list or combo, at the end or at its sorted place; its position.
  int InsertListLine(Control& control, const std::string& text);
  int InsertComboLine(Control& control, const std::string& text);
  QListWidget* List(int id);
  QComboBox* Combo(int id);

  DialogProc proc_;
  QPointer<QWidget> top_;      // the window: QMainWindow, or the child itself
  QPointer<QWidget> surface_;  // the client area the controls live in
  std::unique_ptr<QtWindow> self_;
  std::map<int, Control> controls_;
  std::map<int, QPointer<QAction>> menuActions_;
  // The menu commands that stand for the edit boxes' undo and redo; 0: none.
  int undoCommand_ = 0, redoCommand_ = 0;
  std::vector<std::unique_ptr<QtDialog>> children_;
  std::unique_ptr<WindowGoneWatch> gone_;  // top-level windows only
  int programChanges_ = 0;                 // > 0 while the program changes a list or combo
  bool paintQueued_ = false;
  bool destroying_ = false;
  bool destroyed_ = false;
};
