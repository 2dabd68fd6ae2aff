/*
 * Runs a dialog built from a template as a real modeless window and carries events between the
 * system and the dialog's procedure. Window messages come in through DialogProcedure, which finds
 * the object by its handle, and go out through Send; control notifications pass NotificationOf and
 * Notify on the way. The program's texts are code page 932 and the controls' are UTF-16, so each
 * control's record keeps the original bytes, and list and combo lines must change through these
 * methods to stay in step. Destruction may start here or in the system: destroying_ and destroyed_
 * see to it that the procedure hears of it once.
 */
#include "platform/win32/win32_dialog.h"

// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "platform/accelerator_key.h"
#include "platform/end_request.h"
#include "platform/win32/dialog_template_builder.h"
#include "platform/win32/win32_drop.h"
#include "platform/win32/win32_edit_menu.h"
#include "platform/win32/win32_icon.h"
#include "platform/win32/win32_text.h"

using resources::ControlKind;
namespace style = resources::style;

namespace {

// Every dialog window of ours, so that a handle leads back to its dialog.
std::map<HWND, Win32Dialog*>& Dialogs() {
  // There is no lock: Attach adds an entry and OnGone removes it, on the thread that runs the
  // dialogs.
  static std::map<HWND, Win32Dialog*> dialogs;
  return dialogs;
}

// Marks our dialog windows for other threads, which cannot read Dialogs().
constexpr wchar_t kOursProperty[] = L"PilotEditorDialog";

// The notification the procedure sees for a control's own; 0xFFFF when it sees none.
constexpr int kNoNotification = 0xFFFF;
// Codes overlap between control classes, so the kind is looked at first: 1 is LBN_SELCHANGE from a
// list box, CBN_SELCHANGE from a combo box and BN_PAINT from a button. Codes not named here are
// dropped by OnCommand.
int NotificationOf(ControlKind kind, int code) {
  switch (kind) {
    case ControlKind::PushButton:
      return code == BN_CLICKED ? notify::kClicked : kNoNotification;
    case ControlKind::ListBox:
      if (code == LBN_SELCHANGE) return notify::kListSelChange;
      return code == LBN_DBLCLK ? notify::kListDblClk : kNoNotification;
    case ControlKind::ComboBox:
      return code == CBN_SELCHANGE ? notify::kComboSelChange : kNoNotification;
    case ControlKind::Edit:
      return code == EN_UPDATE ? notify::kEditUpdate : kNoNotification;
    default:
      return kNoNotification;
  }
}

// The list line under a point of the list's client area; -1 below the last line or outside.
// Checked against the line's own rectangle: systems differ in what LB_ITEMFROMPOINT says of a
// point below the last line.
int LineAt(HWND list, POINT at) {
  // The answer packs two values: the line in the low word, and in the high word a flag that is not
  // 0 when the point lies outside the client area.
  const LRESULT hit = ::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
  if (HIWORD(hit) != 0) return -1;
  RECT line{};
  if (::SendMessageW(list, LB_GETITEMRECT, LOWORD(hit), reinterpret_cast<LPARAM>(&line)) ==
          LB_ERR ||
      !::PtInRect(&line, at))
    return -1;
  return LOWORD(hit);
}

// Whether the clipboard's text, as an edit box would paste it, has a code page 932 form.
bool PasteHasCp932Form(HWND window) {
  if (!::OpenClipboard(window)) return true;  // the box finds nothing to paste either
  // Stays true when the clipboard holds no Unicode text or it cannot be locked: the paste is then
  // left to the box.
  bool fits = true;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
      // One character without a form refuses the whole paste, so the box never takes part of a
      // text.
      fits = win32_text::ToCp932(text).has_value();
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return fits;
}

std::wstring WindowText(HWND window) {
  // The extra element is for the terminating NUL that GetWindowTextW writes. The length asked for
  // may be larger than the text, so the string is cut to the count really copied: for "AB", 3
  // elements are offered and 2 are kept.
  std::wstring text(size_t(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(size_t(::GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

}  // namespace

// WM_INITDIALOG is handled inside the creating call, so Attach has filled the controls and the
// procedure has seen kInitDialog before this returns. The outcome is read from handle_ and
// destroyed_, not from the call's own result.
std::unique_ptr<Win32Dialog> Win32Dialog::Create(const resources::DialogTemplate& dialogTemplate,
                                                 DialogProc proc, Win32Dialog* parent) {
  std::unique_ptr<Win32Dialog> dialog(new Win32Dialog(dialogTemplate, std::move(proc)));
  // The elements are DWORDs because the system wants the template aligned to four bytes.
  const std::vector<DWORD> bytes = dialog_template_builder::Build(dialogTemplate);
  ::CreateDialogIndirectParamW(
      ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
      parent ? parent->handle_ : nullptr, DialogProcedure, reinterpret_cast<LPARAM>(dialog.get()));
  // A dialog its procedure destroyed during kInitDialog is handed back all the same.
  if (!dialog->handle_ && !dialog->destroyed_) return nullptr;
  return dialog;
}

Win32Dialog::Win32Dialog(const resources::DialogTemplate& dialogTemplate, DialogProc proc)
    : template_(dialogTemplate), proc_(std::move(proc)) {}

// Children go first, while their parent window still stands. The procedure is dropped before the
// window is destroyed, so deleting a dialog without Destroy sends it no kDestroy: what it captured
// may already be gone.
Win32Dialog::~Win32Dialog() {
  children_.clear();
  proc_ = nullptr;
  // WM_DESTROY reaches OnGone during this call and takes the object out of Dialogs(), so no later
  // message can find it. After Destroy, handle_ is already null. The icon and the shortcut table
  // are freed afterwards, when no window uses them.
  if (handle_) ::DestroyWindow(handle_);
  if (accelerators_) ::DestroyAcceleratorTable(accelerators_);
  if (icon_) ::DestroyIcon(icon_);
}

Win32Dialog* Win32Dialog::FromHandle(HWND window) {
  auto found = Dialogs().find(window);
  return found != Dialogs().end() ? found->second : nullptr;
}

// Reads a window property instead of Dialogs(), so it may be asked from another thread.
bool Win32Dialog::IsOurs(HWND window) { return ::GetPropW(window, kOursProperty) != nullptr; }

INT_PTR CALLBACK Win32Dialog::DialogProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // This is the pointer Create passed along. Messages the system sends before WM_INITDIALOG find
    // no entry in Dialogs() and get FALSE, the default handling.
    auto* dialog = reinterpret_cast<Win32Dialog*>(lparam);
    dialog->Attach(window);
    dialog->Send(msg::kInitDialog);
    return TRUE;
  }
  Win32Dialog* dialog = FromHandle(window);
  return dialog ? dialog->OnMessage(message, wparam, lparam) : FALSE;
}

// Must run before kInitDialog is sent, as the procedure may use the controls and the menu at once.
void Win32Dialog::Attach(HWND window) {
  handle_ = window;
  Dialogs()[window] = this;
  ::SetPropW(window, kOursProperty, reinterpret_cast<HANDLE>(1));
  self_ = std::make_unique<Win32Window>(window);
  for (const resources::ControlTemplate& t : template_.controls) {
    // Controls without an id get no record: they keep the template's text, and their notifications
    // are ignored by OnCommand.
    if (t.id == resources::kNoId) continue;
    Control& c = controls_[t.id];
    c.kind = t.kind;
    c.styles = t.styles;
    c.handle = ::GetDlgItem(window, t.id);
    c.window = std::make_unique<Win32Window>(c.handle);
    // The bytes and their shown form are kept together; GetItemText needs both beside the
    // control's present text.
    c.set = {t.text, win32_text::FromCp932(t.text)};
    if (t.kind == ControlKind::StaticBox) c.window->ShowsPixels();
    if (t.kind == ControlKind::Edit && c.handle)
      ::SetWindowSubclass(c.handle, EditProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    // The list's subclass holds the address of this record, so the records in controls_ must not
    // move or be removed while the window lives.
    if (t.kind == ControlKind::ListBox && c.handle)
      ::SetWindowSubclass(c.handle, ListProcedure, 0, reinterpret_cast<DWORD_PTR>(&c));
  }
  // A child window cannot carry a menu bar.
  if (!(template_.styles & style::kChild) && !template_.menuName.empty()) BuildMenu();
}

// Leaves the window as it is when the template names an unknown menu. The item texts are kept in
// menuTexts_ without any shortcut, so that SetAccelerators can put the key after them.
void Win32Dialog::BuildMenu() {
  const resources::MenuTemplate* menu = resources::FindMenuTemplate(template_.menuName);
  if (!menu) return;
  HMENU bar = ::CreateMenu();
  for (const resources::MenuPopupTemplate& popup : menu->popups) {
    HMENU items = ::CreatePopupMenu();
    for (const resources::MenuItemTemplate& item : popup.items) {
      std::wstring& text = menuTexts_[item.id] = win32_text::FromCp932(item.text);
      ::AppendMenuW(items, MF_STRING, UINT_PTR(item.id), text.c_str());
    }
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(items),
                  win32_text::FromCp932(popup.text).c_str());
  }
  // The menu bar takes its height from the window, not from the client area the template
  // gives: the window grows by it.
  RECT client{};
  ::GetClientRect(handle_, &client);
  ::SetMenu(handle_, bar);
  // From here on the bar belongs to the window, which destroys it; the handle is kept for greying
  // items and changing their texts.
  menu_ = bar;
  // The client size was read before the bar took its share of it. For a client area of 400 by 300
  // and a bar 20 high, the outer rectangle becomes 400 by 320 plus caption and borders, which
  // leaves the controls their 300. Its top and left are negative, so the size is taken as a
  // difference.
  RECT outer = client;
  ::AdjustWindowRectEx(&outer, DWORD(::GetWindowLongW(handle_, GWL_STYLE)), TRUE,
                       DWORD(::GetWindowLongW(handle_, GWL_EXSTYLE)));
  ::SetWindowPos(handle_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// TRUE means handled, FALSE leaves the message to the system's dialog handling. An answer with a
// value of its own must be put in DWLP_MSGRESULT before TRUE is returned.
INT_PTR Win32Dialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(wparam, lparam);
      return TRUE;
    case WM_CLOSE:
      // Nothing is destroyed here: the procedure decides, and calls Destroy if the dialog is to
      // go.
      Send(msg::kClose);
      return TRUE;
    // BeginPaint and EndPaint also mark the area as drawn; without them the system would keep
    // sending WM_PAINT.
    case WM_PAINT: {
      // The dialog's own paint is its background; the procedure draws after it.
      PAINTSTRUCT paint;
      ::BeginPaint(handle_, &paint);
      ::EndPaint(handle_, &paint);
      Send(msg::kPaint);
      return TRUE;
    }
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wparam));
      return TRUE;
    case WM_QUERYENDSESSION:
      // Once every program has agreed, the session may end this process without another
      // message: what must not be lost is written now. The editor never holds a session up.
      end_request::SessionEnding();
      ::SetWindowLongPtrW(handle_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_ENDSESSION:
      // The session ends after all (what changed since the question is written too) or goes
      // on; either way the editor carries on until it is taken.
      if (wparam) end_request::SessionEnding();
      ::SetWindowLongPtrW(handle_, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_DESTROY:
      OnGone();
      return FALSE;
    default:
      return FALSE;
  }
}

// The low word is the id and the high word the code; lparam is the control's window, or 0 when no
// control sent it.
void Win32Dialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (!lparam) {
    // A menu item (0), a shortcut (1), or Enter and Escape: a greyed item's shortcut does
    // nothing, whatever the system's own check did.
    if (code == 1 && Greyed(id)) return;
    // All of these reach the procedure as a click with lparam 0, whereas Notify passes the
    // control's Window.
    Send(msg::kCommand, MakeCommandParam(id, notify::kClicked));
    return;
  }
  auto found = controls_.find(id);
  if (found == controls_.end()) return;
  Control& c = found->second;
  // A text the program sets notifies once, from SetItemText.
  if (c.kind == ControlKind::Edit && settingText_) return;
  const int notification = NotificationOf(c.kind, code);
  if (notification != kNoNotification) Notify(id, notification);
}

// A command that is not in the menu counts as not greyed, so a shortcut without a menu item works.
// GetMenuState answers UINT(-1) for it, which has every bit set and would read as greyed if it
// were not tested first.
bool Win32Dialog::Greyed(int commandId) const {
  if (!menu_) return false;
  const UINT state = ::GetMenuState(menu_, UINT(commandId), MF_BYCOMMAND);
  return state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED));
}

// The two commands come from the shortcut table; until SetAccelerators has found them they are 0
// and there is no history to ask for.
bool Win32Dialog::CanEditHistory(bool redo) const {
  const int command = redo ? redoCommand_ : undoCommand_;
  return command != 0 && !destroyed_ && !Greyed(command);
}

// Sends the same command a menu choice would, so the procedure does the work. The result says that
// the command was sent, not that something changed.
bool Win32Dialog::EditHistory(bool redo) {
  if (!CanEditHistory(redo)) return false;
  Send(msg::kCommand, MakeCommandParam(redo ? redoCommand_ : undoCommand_, notify::kClicked));
  return true;
}

void Win32Dialog::OnDropFiles(HDROP drop) {
  POINT at{};
  ::DragQueryPoint(drop, &at);  // in the dialog's client area
  // Lives on this stack frame: the procedure gets its address and must copy what it wants to keep
  // beyond the call.
  DroppedFiles dropped;
  // The names and the point must be read before DragFinish frees the drop.
  dropped.files = win32_drop::FilesOf(drop);
  ::DragFinish(drop);
  for (auto& [id, c] : controls_) {
    if (!c.handle || !::IsWindowVisible(c.handle)) continue;
    // The rectangle comes in screen coordinates and is moved into the dialog's client area, where
    // the drop point is. With the client area at 100 on the screen, a control at 130 lies at 30.
    RECT r{};
    ::GetWindowRect(c.handle, &r);
    ::MapWindowPoints(HWND_DESKTOP, handle_, reinterpret_cast<POINT*>(&r), 2);
    if (!::PtInRect(&r, at)) continue;
    dropped.controlId = id;
    if (c.kind == ControlKind::ListBox) {
      POINT inList = at;
      ::MapWindowPoints(handle_, c.handle, &inList, 1);
      dropped.line = LineAt(c.handle, inList);
    }
    // The first visible control holding the point, in the order of controls_, is the target.
    // Without one the procedure is still told, with controlId and line as DroppedFiles starts
    // them.
    break;
  }
  Send(msg::kDropFiles, 0, reinterpret_cast<intptr_t>(&dropped));
}

// Every way of losing the window ends here. After Destroy both flags are set and only the clean-up
// below is left to do.
void Win32Dialog::OnGone() {
  if (!destroying_ && !destroyed_) {
    // Taken by the system (its parent went, or someone else destroyed it): the procedure
    // learns of it as always, by kDestroy.
    destroying_ = true;
    Send(msg::kDestroy);
    for (auto& child : children_) child->Destroy();
    destroyed_ = true;
  }
  // The Win32Window objects live as long as this dialog, longer than their windows, so each is
  // told to let go of its handle.
  if (self_) self_->Forget();
  for (auto& entry : controls_) {
    if (entry.second.window) entry.second.window->Forget();
  }
  ::RemovePropW(handle_, kOursProperty);
  // Must come before handle_ is cleared, as the handle is the key.
  Dialogs().erase(handle_);
  handle_ = nullptr;
  menu_ = nullptr;  // destroyed with the window
}

// Returning 0 swallows a message; leaving the switch hands it to the box.
LRESULT CALLBACK Win32Dialog::EditProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR id, DWORD_PTR self) {
  auto* dialog = reinterpret_cast<Win32Dialog*>(self);
  auto shift = [] { return ::GetKeyState(VK_SHIFT) < 0; };
  // Text without a code page 932 form is refused as it comes, typed or pasted: the box keeps
  // its text, as the pilot could not store it. The box's own undo is the window's, however
  // it is asked for: a program's message, Ctrl+Z that no shortcut took, Alt+Backspace, the
  // context menu.
  switch (message) {
    case EM_CANUNDO:
      return dialog->CanEditHistory(false);
    case EM_UNDO:
    case WM_UNDO:
      return dialog->EditHistory(false);
    // With Shift as well this is redo, as for Ctrl+Z.
    case WM_SYSKEYDOWN:
      if (wparam != VK_BACK) break;
      dialog->EditHistory(shift());
      return 0;
    case WM_SYSCHAR:
      if (wparam == VK_BACK) return 0;  // Alt+Backspace was handled as its key
      break;
    case WM_CONTEXTMENU:
      // The coordinates are signed: on a monitor left of the main one x may be -5, which LOWORD
      // would turn into 65531. A menu asked for by keyboard comes with -1 for both.
      win32_edit_menu::Show(window, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)},
                            dialog->CanEditHistory(false),
                            [dialog] { dialog->EditHistory(false); });
      return 0;
    case WM_CHAR: {
      // Control characters below 0x20 other than the two named here, such as Backspace (0x08),
      // skip the code page test and reach the box; otherwise the keys that edit it would be in
      // doubt.
      const wchar_t typed = wchar_t(wparam);
      if (typed == 0x1A || typed == 0x19) {  // Ctrl+Z (with Shift: redo), Ctrl+Y
        dialog->EditHistory(typed == 0x19 || shift());
        return 0;
      }
      // Surrogate halves: no character beyond the first plane has a code page 932 form.
      if ((typed >= 0xD800 && typed <= 0xDFFF) ||
          (typed >= 0x20 && !win32_text::ToCp932(std::wstring_view(&typed, 1))))
        return 0;
      break;
    }
    case WM_PASTE:
      if (!PasteHasCp932Form(window)) return 0;
      break;
    // A subclass must be taken off before its window is gone; the message still goes on to the
    // box.
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(window, EditProcedure, id);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(window, message, wparam, lparam);
}

// Works on the control's record alone and knows nothing of the dialog.
LRESULT CALLBACK Win32Dialog::ListProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR id, DWORD_PTR control) {
  auto* c = reinterpret_cast<Control*>(control);
  if (message == WM_KEYDOWN && c->keyHook) {
    KeyHook hook = c->keyHook;  // the hook may replace itself
    // The key goes on to the list box afterwards: the hook runs before the selection moves and
    // cannot hold the key back.
    hook(int(wparam));
  }
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) &&
      LineAt(window, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}) < 0) {
    // Below the last line a click only takes the focus: nothing is selected or told.
    ::SetFocus(window);
    return 0;
  }
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, ListProcedure, id);
  return ::DefSubclassProc(window, message, wparam, lparam);
}

// The one way to the procedure. It is shut once destroyed_ is set or the destructor has dropped
// proc_, and 0 is the answer then. destroying_ does not shut it, as kDestroy itself has to get
// through.
intptr_t Win32Dialog::Send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (!proc_ || destroyed_) return 0;
  return proc_(*this, message, wparam, lparam);
}

// Serves both the system's notifications and the one SetItemText makes itself.
void Win32Dialog::Notify(int id, int code) {
  auto found = controls_.find(id);
  Window* window = found != controls_.end() ? found->second.window.get() : nullptr;
  Send(msg::kCommand, MakeCommandParam(id, code), reinterpret_cast<intptr_t>(window));
}

// Gives null for an unknown id, another kind of control, a control without a window or a destroyed
// dialog; the list and combo methods then do nothing or return -1, 0 or an empty text. destroyed_
// is needed because the stored handles are not cleared when the windows go.
Win32Dialog::Control* Win32Dialog::Find(int id, ControlKind kind) {
  if (destroyed_) return nullptr;
  auto found = controls_.find(id);
  if (found == controls_.end() || found->second.kind != kind || !found->second.handle)
    return nullptr;
  return &found->second;
}

// The dialog keeps ownership of the result.
Window* Win32Dialog::Item(int id) {
  if (destroyed_) return nullptr;
  auto found = controls_.find(id);
  return found != controls_.end() ? found->second.window.get() : nullptr;
}

HWND Win32Dialog::ItemHandle(int id) const {
  auto found = controls_.find(id);
  return found != controls_.end() && !destroyed_ ? found->second.handle : nullptr;
}

void Win32Dialog::SetTitle(const std::string& text) {
  if (handle_ && !destroyed_) ::SetWindowTextW(handle_, win32_text::FromCp932(text).c_str());
}

void Win32Dialog::SetIcon(const std::string& resourceName) {
  if (!handle_ || destroyed_) return;
  HICON icon = CreateIconResource(resourceName);
  if (!icon) return;
  ::SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  ::SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  // The old icon is freed only after the window has been given the new one. If the new one could
  // not be made, the old stays.
  if (icon_) ::DestroyIcon(icon_);
  icon_ = icon;
}

// Kinds without a text of their own are passed over without a notification.
void Win32Dialog::SetItemText(int id, const std::string& text) {
  auto found = controls_.find(id);
  if (destroyed_ || found == controls_.end() || !found->second.handle) return;
  Control& c = found->second;
  switch (c.kind) {
    case ControlKind::Edit:
    case ControlKind::Label:
    case ControlKind::PushButton:
    case ControlKind::GroupBox:
      break;
    default:
      return;
  }
  c.set = {text, win32_text::FromCp932(text)};
  // Any EN_UPDATE the box sends while its text is being set is dropped by OnCommand, and the
  // Notify below takes its place. The procedure thus hears exactly once, even if the text did not
  // change.
  settingText_ = true;
  ::SetWindowTextW(c.handle, c.set.shown.c_str());
  settingText_ = false;
  if (c.kind == ControlKind::Edit) Notify(id, notify::kEditUpdate);
}

std::string Win32Dialog::GetItemText(int id, size_t bufferSize) {
  auto found = controls_.find(id);
  if (destroyed_ || found == controls_.end() || !found->second.handle) return {};
  Control& c = found->second;
  switch (c.kind) {
    case ControlKind::Edit:
    case ControlKind::Label:
    case ControlKind::PushButton:
    case ControlKind::GroupBox: {
      return c.set.Read(WindowText(c.handle), bufferSize, win32_text::ToUtf8);
    }
    case ControlKind::ComboBox: {
      // The text is taken from the stored lines, so it comes back in the bytes it was added with;
      // with nothing selected it is empty.
      const int selected = ComboGetCurSel(id);
      return control_text::CutToBuffer(selected >= 0 ? c.lines[size_t(selected)] : std::string(),
                                       bufferSize);
    }
    default:
      return {};
  }
}

// Keeps c.lines and the control's own lines equal index for index, on which all the list and combo
// methods rest. A negative index means the sorted place, or the end if the control is not sorted;
// any other index is used as given. The place is worked out here because the INSERTSTRING messages
// do not sort. If "B" is given place 1 between "A" and "C", both sides read A, B, C.
int Win32Dialog::InsertLine(Control& c, const std::string& text, int index) {
  const bool list = c.kind == ControlKind::ListBox;
  int position = index;
  if (position < 0) {
    position = int(c.lines.size());
    if (c.styles & style::kSorted) {
      position = control_text::SortedPosition(
          position, [&c](int i) -> const std::string& { return c.lines[size_t(i)]; }, text);
    }
  }
  const std::wstring shown = win32_text::FromCp932(text);
  const LRESULT placed = ::SendMessageW(c.handle, list ? LB_INSERTSTRING : CB_INSERTSTRING,
                                        WPARAM(position), reinterpret_cast<LPARAM>(shown.c_str()));
  // Failures are negative (-1 or -2). The stored lines are changed only after the control has
  // taken the line, so a failure leaves both sides as they were.
  if (placed < 0 || placed > LRESULT(c.lines.size())) return -1;  // out of memory
  c.lines.insert(c.lines.begin() + placed, text);
  return int(placed);
}

int Win32Dialog::ListAddString(int id, const std::string& text) {
  Control* c = Find(id, ControlKind::ListBox);
  return c ? InsertLine(*c, text, -1) : -1;
}

void Win32Dialog::ListAddStrings(int id, const std::vector<std::string>& lines) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c) return;
  size_t bytes = 0;
  // An upper estimate of the room needed: a code page 932 character has one or two bytes but one
  // UTF-16 unit. "AB" counts (2 + 1) * 2 = 6 bytes.
  for (const std::string& line : lines) bytes += (line.size() + 1) * sizeof(wchar_t);
  ::SendMessageW(c->handle, LB_INITSTORAGE, lines.size(), LPARAM(bytes));
  ::SendMessageW(c->handle, WM_SETREDRAW, FALSE, 0);
  // Drawing is off during the loop, so a long list is not redrawn for each line. Turning it on
  // again does not draw what was missed, hence the InvalidateRect.
  for (const std::string& text : lines) InsertLine(*c, text, -1);
  ::SendMessageW(c->handle, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(c->handle, nullptr, TRUE);
}

int Win32Dialog::ListInsertString(int id, int index, const std::string& text) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c || index < -1 || index > int(c->lines.size())) return -1;
  // -1 asks for the end even in a sorted list. It is turned into the line count here, because
  // InsertLine would take a negative index as the sorted place. With 3 lines, 0 to 3 are accepted.
  return InsertLine(*c, text, index == -1 ? int(c->lines.size()) : index);
}

void Win32Dialog::ListDeleteString(int id, int index) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c || index < 0 || index >= int(c->lines.size())) return;
  // Asked before the deletion, after which the index would stand for the next line.
  const bool wasSelected = ListGetCurSel(id) == index;
  if (::SendMessageW(c->handle, LB_DELETESTRING, WPARAM(index), 0) == LB_ERR) return;
  c->lines.erase(c->lines.begin() + index);
  // The deleted line takes the selection with it.
  if (wasSelected) ::SendMessageW(c->handle, LB_SETCURSEL, WPARAM(-1), 0);
}

void Win32Dialog::ListResetContent(int id) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c) return;
  ::SendMessageW(c->handle, LB_RESETCONTENT, 0, 0);
  c->lines.clear();
}

void Win32Dialog::ListSetCurSel(int id, int index) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c) return;
  // An index out of range clears the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so the
  // procedure is not told of a selection the program makes.
  const bool valid = index >= 0 && index < int(c->lines.size());
  ::SendMessageW(c->handle, LB_SETCURSEL, WPARAM(valid ? index : -1), 0);
}

int Win32Dialog::ListGetCurSel(int id) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c) return -1;
  const LRESULT selected = ::SendMessageW(c->handle, LB_GETCURSEL, 0, 0);
  // LB_ERR, for no selection, is negative and becomes -1; a caller may use any other result as an
  // index into the lines.
  return selected >= 0 && selected < LRESULT(c->lines.size()) ? int(selected) : -1;
}

std::string Win32Dialog::ListGetText(int id, int index) {
  Control* c = Find(id, ControlKind::ListBox);
  if (!c || index < 0 || index >= int(c->lines.size())) return {};
  // Taken from the stored bytes, not from the control: some code page 932 characters share one
  // Unicode form and would not convert back to the same bytes.
  return c->lines[size_t(index)];
}

int Win32Dialog::ListGetCount(int id) {
  Control* c = Find(id, ControlKind::ListBox);
  return c ? int(c->lines.size()) : 0;
}

int Win32Dialog::ComboAddString(int id, const std::string& text) {
  Control* c = Find(id, ControlKind::ComboBox);
  return c ? InsertLine(*c, text, -1) : -1;
}

// Works as ListAddStrings does, with the combo box's messages.
void Win32Dialog::ComboAddStrings(int id, const std::vector<std::string>& lines) {
  Control* c = Find(id, ControlKind::ComboBox);
  if (!c) return;
  size_t bytes = 0;
  for (const std::string& line : lines) bytes += (line.size() + 1) * sizeof(wchar_t);
  ::SendMessageW(c->handle, CB_INITSTORAGE, lines.size(), LPARAM(bytes));
  ::SendMessageW(c->handle, WM_SETREDRAW, FALSE, 0);
  for (const std::string& text : lines) InsertLine(*c, text, -1);
  ::SendMessageW(c->handle, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(c->handle, nullptr, TRUE);
}

void Win32Dialog::ComboResetContent(int id) {
  Control* c = Find(id, ControlKind::ComboBox);
  if (!c) return;
  ::SendMessageW(c->handle, CB_RESETCONTENT, 0, 0);
  c->lines.clear();
}

void Win32Dialog::ComboSetCurSel(int id, int index) {
  Control* c = Find(id, ControlKind::ComboBox);
  if (!c) return;
  // As with the list, a bad index clears the selection and no notification follows.
  const bool valid = index >= 0 && index < int(c->lines.size());
  ::SendMessageW(c->handle, CB_SETCURSEL, WPARAM(valid ? index : -1), 0);
}

int Win32Dialog::ComboGetCurSel(int id) {
  Control* c = Find(id, ControlKind::ComboBox);
  if (!c) return -1;
  const LRESULT selected = ::SendMessageW(c->handle, CB_GETCURSEL, 0, 0);
  return selected >= 0 && selected < LRESULT(c->lines.size()) ? int(selected) : -1;
}

int Win32Dialog::ComboGetCount(int id) {
  Control* c = Find(id, ControlKind::ComboBox);
  return c ? int(c->lines.size()) : 0;
}

std::string Win32Dialog::ComboGetText(int id, int index) {
  Control* c = Find(id, ControlKind::ComboBox);
  if (!c || index < 0 || index >= int(c->lines.size())) return {};
  return c->lines[size_t(index)];
}

void Win32Dialog::SetListKeyHook(int id, KeyHook hook) {
  // ListProcedure was installed by Attach and looks at the hook on each key, so a new one counts
  // from the next key on, and an empty one ends the calls.
  if (Control* c = Find(id, ControlKind::ListBox)) c->keyHook = std::move(hook);
}

void Win32Dialog::AcceptFileDrops() {
  if (handle_ && !destroyed_ && !(template_.styles & style::kChild))
    ::DragAcceptFiles(handle_, TRUE);
}

// Needs the menu that Attach built. Entries whose key cannot be read are left out of the table.
void Win32Dialog::SetAccelerators(const std::string& tableName) {
  const resources::AcceleratorTableTemplate* table = resources::FindAcceleratorTable(tableName);
  if (!table || !handle_ || destroyed_) return;
  std::vector<ACCEL> entries;
  std::map<int, bool> shown;
  for (const resources::AcceleratorTemplate& entry : table->entries) {
    const std::optional<AcceleratorKey> key = ParseAcceleratorKey(entry.key);
    if (!key) continue;
    ACCEL accel{};
    accel.fVirt = FVIRTKEY | (key->control ? FCONTROL : 0) | (key->shift ? FSHIFT : 0) |
                  (key->alt ? FALT : 0);
    accel.key = WORD(key->virtualKey);
    accel.cmd = WORD(entry.id);
    entries.push_back(accel);
    const EditHistoryKey history = EditHistoryKeyOf(*key);
    // The first undo and redo entries win and are kept, even if another table is set later; the
    // edit boxes send these commands.
    if (history == EditHistoryKey::Undo && !undoCommand_) undoCommand_ = entry.id;
    if (history == EditHistoryKey::Redo && !redoCommand_) redoCommand_ = entry.id;
    // The menu shows the first shortcut after its item's text.
    auto text = menuTexts_.find(entry.id);
    if (text == menuTexts_.end() || shown[entry.id] || !menu_) continue;
    shown[entry.id] = true;
    // Built from the stored text rather than the menu's present one, so a second call replaces the
    // key instead of adding another. The tab puts the key in the menu's right-hand column.
    std::wstring withKey = text->second + L"\t" + win32_text::FromCp932(entry.key);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = withKey.data();
    ::SetMenuItemInfoW(menu_, UINT(entry.id), FALSE, &item);
  }
  // A table handle fetched before this call is no longer valid after it.
  if (accelerators_) ::DestroyAcceleratorTable(accelerators_);
  accelerators_ = ::CreateAcceleratorTableW(entries.data(), int(entries.size()));
}

// Greying also stops the item's shortcut in OnCommand and, for undo and redo, the edit boxes'
// history keys.
void Win32Dialog::EnableMenuItem(int commandId, bool enabled) {
  if (menu_ && !destroyed_)
    ::EnableMenuItem(menu_, UINT(commandId), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Posted, not sent: kClose arrives from the message loop, after the present handler has returned.
void Win32Dialog::PostClose() {
  if (handle_ && !destroyed_) ::PostMessageW(handle_, WM_CLOSE, 0, 0);
}

// The procedure hears kDestroy while the controls can still be read; then the children go, and
// destroyed_ shuts Send before the window is torn down. A second call, even from within kDestroy,
// does nothing. The object itself stays until its owner deletes it.
void Win32Dialog::Destroy() {
  if (destroying_ || destroyed_) return;
  destroying_ = true;
  Send(msg::kDestroy);
  for (auto& child : children_) child->Destroy();
  destroyed_ = true;
  // May already be null if the window was destroyed while the procedure handled kDestroy.
  if (handle_) ::DestroyWindow(handle_);
}

Dialog* Win32Dialog::CreateChild(const std::string& templateName, DialogProc proc) {
  const resources::DialogTemplate* t = resources::FindDialogTemplate(templateName);
  if (!t || destroyed_ || !handle_) return nullptr;
  std::unique_ptr<Win32Dialog> child = Create(*t, std::move(proc), this);
  if (!child) return nullptr;
  // This dialog owns the child, so the pointer returned must not be deleted and is good until this
  // dialog is deleted, even after the child's window has gone.
  children_.push_back(std::move(child));
  return children_.back().get();
}
