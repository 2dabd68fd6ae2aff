// A dialog built from a template with the Win32 dialog manager (CreateDialogIndirectParamW):
// a top-level window with its menu, or a child inside its parent's client area. Its controls
// are the system's own LISTBOX, COMBOBOX, EDIT, BUTTON and STATIC windows.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/control_text.h"
#include "platform/dialog.h"
#include "platform/win32/win32_window.h"
#include "resources/dialog_templates.h"

class Win32Dialog : public Dialog {
 public:
  // Builds the window and delivers kInitDialog before it returns; the system shows it when
  // the template is visible. parent null: a top-level window. Null when the system cannot
  // make the window.
  static std::unique_ptr<Win32Dialog> Create(const resources::DialogTemplate& dialogTemplate,
                                             DialogProc proc, Win32Dialog* parent = nullptr);
  // Takes the window down without kDestroy (that comes only from Destroy).
  ~Win32Dialog() override;

  // The dialog of one of our dialog windows; null for any other window.
  static Win32Dialog* FromHandle(HWND window);
  // Whether a window is one of our dialogs; safe from any thread.
  static bool IsOurs(HWND window);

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

  // What the message loop and tests reach; null when missing or destroyed.
  HWND Handle() const { return handle_; }
  HWND ItemHandle(int id) const;
  HMENU Menu() const { return menu_; }
  HACCEL Accelerators() const { return accelerators_; }

 private:
  struct Control {
    resources::ControlKind kind;
    uint32_t styles = 0;
    HWND handle = nullptr;
    std::unique_ptr<Win32Window> window;
    control_text::SetText<std::wstring> set;
    // A list's or combo's lines as the program gave them, in the control's order.
    std::vector<std::string> lines;
    KeyHook keyHook;
  };

  Win32Dialog(const resources::DialogTemplate& dialogTemplate, DialogProc proc);
  static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR id, DWORD_PTR dialog);
  static LRESULT CALLBACK ListProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR id, DWORD_PTR control);
  INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // The controls, the menu and the subclasses, once the system made the windows.
  void Attach(HWND window);
  void BuildMenu();
  void OnCommand(WPARAM wparam, LPARAM lparam);
  void OnDropFiles(HDROP drop);
  // A menu command whose item is greyed: its shortcuts and stand-ins do nothing.
  bool Greyed(int commandId) const;
  // The window's command for an edit box's undo (or redo), sent when it is usable; whether
  // it was.
  bool CanEditHistory(bool redo) const;
  bool EditHistory(bool redo);
  // The window went (Destroy, or the system took it): kDestroy once, the handles forgotten.
  void OnGone();
  intptr_t Send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
  void Notify(int id, int code);
  Control* Find(int id, resources::ControlKind kind);
  int InsertLine(Control& control, const std::string& text, int index);

  const resources::DialogTemplate& template_;
  DialogProc proc_;
  HWND handle_ = nullptr;
  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HICON icon_ = nullptr;
  std::unique_ptr<Win32Window> self_;
  std::map<int, Control> controls_;
  std::map<int, std::wstring> menuTexts_;  // the template's texts, before any shortcut
  // The menu commands that stand for the edit boxes' undo and redo; 0: none.
  int undoCommand_ = 0, redoCommand_ = 0;
  std::vector<std::unique_ptr<Win32Dialog>> children_;
  bool settingText_ = false;  // the program sets a text: its own notifications are not sent
  bool destroying_ = false;
  bool destroyed_ = false;
};
