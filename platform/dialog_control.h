// A control of a dialog addressed by its id, with the operations the editor uses on it.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"

// Attach comes before the operations: the control keeps only its parent and id, and each operation
// hands that id to the dialog, which does the work. The parent is not owned, so it must outlive
// the control's use.
class DialogControl {
 public:
  void Attach(Dialog* parentDialog, int controlId) {
    parent = parentDialog;
    id = controlId;
    // Attaching to a null parent clears window as well, so no pointer from an earlier dialog stays
    // behind.
    window = parent ? parent->Item(id) : nullptr;
  }
  int id = 0;
  Dialog* parent = nullptr;
  Window* window = nullptr;
};

class ListBoxControl : public DialogControl {
 public:
  // Installs a key hook that runs before the list's own key handling.
  void Subclass(Dialog::KeyHook hook) { parent->SetListKeyHook(id, std::move(hook)); }
  int AddString(const std::string& text) { return parent->ListAddString(id, text); }
  void AddStrings(const std::vector<std::string>& lines) { parent->ListAddStrings(id, lines); }
  void ResetContent() { parent->ListResetContent(id); }
  void SetCurSel(int index) { parent->ListSetCurSel(id, index); }
  // Answers -1 without a parent, as GetCount answers 0; the list's other operations dereference
  // parent and need it set.
  int GetCurSel() const { return parent ? parent->ListGetCurSel(id) : -1; }
  std::string GetText(int index) const { return parent->ListGetText(id, index); }
  int GetCount() const { return parent ? parent->ListGetCount(id) : 0; }
  void ReplaceString(int index, const std::string& text) {
    parent->ListDeleteString(id, index);
    parent->ListInsertString(id, index, text);
  }
};

class ComboBoxControl : public DialogControl {
 public:
  int AddString(const std::string& text) { return parent->ComboAddString(id, text); }
  void AddStrings(const std::vector<std::string>& lines) { parent->ComboAddStrings(id, lines); }
  void ResetContent() { parent->ComboResetContent(id); }
  void SetCurSel(int index) { parent->ComboSetCurSel(id, index); }
  int GetCurSel() const { return parent ? parent->ComboGetCurSel(id) : -1; }
};
