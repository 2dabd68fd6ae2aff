// A dialog window built from a template of resources/, with its controls addressed by id, as
// the editor sees it. The toolkit behind it lives in the window-system layer (app/qt); this
// header has no toolkit in it. Texts are code page 932.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

// Messages a dialog procedure receives.
namespace msg {
constexpr uint32_t kDestroy = 0x0002;
constexpr uint32_t kPaint = 0x000F;
constexpr uint32_t kClose = 0x0010;
constexpr uint32_t kInitDialog = 0x0110;
constexpr uint32_t kCommand = 0x0111;
constexpr uint32_t kDropFiles = 0x0233;  // second parameter: const DroppedFiles*
}  // namespace msg

// Files dropped on a dialog that accepts them (Dialog::AcceptFileDrops); the path named on
// the command line comes in the same form.
struct DroppedFile {
  std::string path;        // absolute, code page 932, '/' between folders
  bool usable = true;      // false: no code page 932 path names the file (path shows what it can)
  std::string shown = {};  // the path as the system shows it (UTF-8, own separators), for messages
};
struct DroppedFiles {
  int controlId = 0;               // the control under the drop point; 0 when none
  int line = -1;                   // the list line under the drop point; -1 when none
  std::vector<DroppedFile> files;  // in the order the file manager gave them
};

// Notification codes carried by kCommand (high word of the first parameter).
namespace notify {
constexpr int kClicked = 0;        // push button, and menu commands
constexpr int kListSelChange = 1;  // only for a change the user made
constexpr int kListDblClk = 2;
constexpr int kComboSelChange = 1;   // only for a change the user made
constexpr int kEditUpdate = 0x0400;  // every text change, typed or set by the program
}  // namespace notify

constexpr int kIdOk = 1;      // Enter
constexpr int kIdCancel = 2;  // Escape
constexpr int kVirtualKeyDelete = 46;

inline uintptr_t MakeCommandParam(int id, int code) {
  return (static_cast<uintptr_t>(code & 0xFFFF) << 16) | static_cast<uintptr_t>(id & 0xFFFF);
}
inline int CommandId(uintptr_t wparam) { return static_cast<int>(wparam & 0xFFFF); }
inline int CommandCode(uintptr_t wparam) { return static_cast<int>((wparam >> 16) & 0xFFFF); }

class Dialog;
using DialogProc =
    std::function<intptr_t(Dialog& dialog, uint32_t message, uintptr_t wparam, intptr_t lparam)>;

class Dialog {
 public:
  virtual ~Dialog() = default;

  virtual Window& Self() = 0;
  // The window of a control; null when the template has no control with that id.
  virtual Window* Item(int id) = 0;
  virtual void SetTitle(const std::string& text) = 0;
  // Sets the window class icon (large and small) from an icon resource name.
  virtual void SetIcon(const std::string& resourceName) = 0;

  // Edit boxes, buttons, labels. Setting an edit box's text sends kEditUpdate like typing.
  virtual void SetItemText(int id, const std::string& text) = 0;
  // At most bufferSize - 1 bytes, never a half character.
  virtual std::string GetItemText(int id, size_t bufferSize) = 0;

  // List boxes: zero-based lines, -1 for no selection; unsorted lists keep insertion order.
  virtual int ListAddString(int id, const std::string& text) = 0;
  // Adds the lines in order as ListAddString does, in time linear in their number, with one
  // update of the list at the end; the selection is left as it was.
  virtual void ListAddStrings(int id, const std::vector<std::string>& lines) = 0;
  virtual int ListInsertString(int id, int index, const std::string& text) = 0;
  virtual void ListDeleteString(int id, int index) = 0;
  virtual void ListResetContent(int id) = 0;
  virtual void ListSetCurSel(int id, int index) = 0;
  virtual int ListGetCurSel(int id) = 0;
  virtual std::string ListGetText(int id, int index) = 0;
  virtual int ListGetCount(int id) = 0;

  // Combo boxes (drop-down lists; a sorted one inserts each line in byte order).
  virtual int ComboAddString(int id, const std::string& text) = 0;
  // Adds the lines as ComboAddString does, with one update at the end.
  virtual void ComboAddStrings(int id, const std::vector<std::string>& lines) = 0;
  virtual void ComboResetContent(int id) = 0;
  virtual void ComboSetCurSel(int id, int index) = 0;
  virtual int ComboGetCurSel(int id) = 0;
  virtual int ComboGetCount(int id) = 0;
  virtual std::string ComboGetText(int id, int index) = 0;

  // A list's key press, seen before the list handles it (the list then handles it as usual).
  using KeyHook = std::function<void(int virtualKey)>;
  virtual void SetListKeyHook(int id, KeyHook hook) = 0;

  // From now on files dropped on the window reach the procedure as msg::kDropFiles.
  virtual void AcceptFileDrops() = 0;
  // Keyboard shortcuts from an accelerator table resource: each sends msg::kCommand with its
  // id (code kClicked); a menu item of the same id shows its shortcut. The commands on the
  // keys of an edit box's undo and redo (EditHistoryKeyOf) are what every box's undo and redo
  // do, by key, context menu or a program's request: a box keeps no history beside the
  // window's.
  virtual void SetAccelerators(const std::string& tableName) = 0;

  // A menu item greyed (false) or usable again; a greyed item's shortcuts do nothing.
  virtual void EnableMenuItem(int commandId, bool enabled) = 0;

  // A close request that arrives later as msg::kClose.
  virtual void PostClose() = 0;
  // Destroys the window; the procedure receives msg::kDestroy.
  virtual void Destroy() = 0;
  virtual bool IsDestroyed() const = 0;

  // A child dialog from a template, with its own procedure (receives kInitDialog before
  // this returns). The child lives as long as this dialog.
  virtual Dialog* CreateChild(const std::string& templateName, DialogProc proc) = 0;
};
