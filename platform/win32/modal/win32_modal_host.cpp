#include "platform/win32/modal/win32_modal_host.h"

#include "platform/window.h"

// windows.h before the shell's headers, which need its types.
#include <windows.h>
//
#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/end_request.h"
#include "platform/wide_text.h"
#include "platform/win32/modal/end_watch.h"
#include "platform/win32/modal/known_folders.h"
#include "platform/win32/modal/open_file_buffer.h"
#include "resources/texts.h"

// The windows.h macro would rename the member.
#undef MessageBox

namespace {

// Enough for some thousands of chosen names at once; a choice that does not fit is refused by
// the dialog itself (FNERR_BUFFERTOOSMALL), and is then as cancelled.
constexpr DWORD kChoiceBufferChars = 1 << 20;

// The window a box is modal to; without one (or one the window system has no handle for), the
// thread's active window.
HWND OwnerOf(Window* window) {
  // The active window may be null too; the box then has no owner.
  HWND handle = window ? reinterpret_cast<HWND>(window->NativeHandle()) : nullptr;
  return handle ? handle : ::GetActiveWindow();
}

// Whether the window a box is for is gone: a box for it would be shown to nobody and hold the
// editor's end up.
bool OwnerGone(Window* window) {
  if (!window) return false;
  HWND handle = reinterpret_cast<HWND>(window->NativeHandle());
  return !handle || !::IsWindow(handle);
}

// Code page 932 as the system shows it; bytes that are no character show as U+FFFD.
std::wstring Shown(const std::string& cp932Text) {
  return wide_text::FromUtf8(cp932::ToUtf8Lenient(cp932Text)).value_or(std::wstring());
}

int ShowBox(HWND owner, const std::wstring& text, const std::wstring& caption, MbButtons buttons,
            MbIcon icon) {
  return ::MessageBoxW(owner, text.c_str(), caption.c_str(), MessageBoxStyle(buttons, icon));
}

void ShowNaming(HWND owner, const std::wstring& text, const std::wstring& name,
                const std::wstring& caption) {
  ShowBox(owner, text + L'\n' + name, caption, MbButtons::Ok, MbIcon::None);
}

// One message per refused name, naming it as the file system shows it.
void RefuseNames(HWND owner, const std::vector<std::wstring>& names) {
  for (const std::wstring& name : names)
    ShowNaming(owner, Shown(texts::T().badFileName), name, Shown(texts::T().error));
}

// The native form separates with '/', but the shell parses paths with backslashes only, so they
// are changed back here. Nullopt when the name cannot be converted.
std::optional<std::wstring> NativeFolder(const std::string& cp932Folder) {
  auto native = cp932::ToNativePath(cp932Folder);
  auto wide = native ? wide_text::FromUtf8(*native) : std::nullopt;
  if (wide)
    for (wchar_t& c : *wide)
      if (c == L'/') c = L'\\';
  return wide;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // The value for a missing path has every bit set, the directory bit included, so it must be
  // ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// COM on this thread for the folder picker, as long as the object lives.
class ComScope {
 public:
  // The shell's dialogs need a single-threaded apartment.
  ComScope()
      : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    // S_FALSE, for a thread that already had COM, is a success and needs its own CoUninitialize.
    // RPC_E_CHANGED_MODE is a failure that took no reference, so nothing is given back for it.
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  // A copy would give back the same initialisation twice.
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // A thread already in another apartment still has COM.
  bool Ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// Owns one COM reference and releases it at the end of the scope. Out() exposes the bare pointer
// for a call to fill, so use it once, while the pointer is null: a second fill would overwrite the
// first reference without releasing it.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

enum class Picked { Chosen, Cancelled, Failed };

// The folder picker of the system's file dialog. Failed when it cannot be shown (older Wine
// has no such dialog), so that the older picker takes over.
Picked PickWithFileDialog(HWND owner, const std::wstring& title, const std::wstring& start,
                          std::wstring& chosen) {
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.Out()))))
    return Picked::Failed;
  FILEOPENDIALOGOPTIONS options = 0;
  // The dialog's default options are kept and added to. FOS_FORCEFILESYSTEM limits the choice to
  // items that have a path, which GetDisplayName asks for below, and FOS_NOCHANGEDIR leaves the
  // process's current folder alone.
  if (FAILED(dialog->GetOptions(&options)) ||
      FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM |
                                FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR)))
    return Picked::Failed;
  if (!title.empty()) dialog->SetTitle(title.c_str());
  // The start folder is only a help: if it cannot be made into a shell item, the dialog opens
  // where it would by itself.
  if (!start.empty()) {
    ComPtr<IShellItem> folder;
    if (SUCCEEDED(::SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(folder.Out()))))
      dialog->SetFolder(folder.operator->());
  }
  const HRESULT shown = dialog->Show(owner);
  // A cancel arrives as a failed HRESULT, so it is tested before FAILED; otherwise cancelling
  // would bring up the second picker.
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return Picked::Cancelled;
  if (FAILED(shown)) return Picked::Failed;
  ComPtr<IShellItem> result;
  wchar_t* path = nullptr;
  // The user has already answered here, so a failure counts as a cancel and does not ask again
  // through the other picker.
  if (FAILED(dialog->GetResult(result.Out())) ||
      FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)))
    return Picked::Cancelled;
  chosen = path;
  ::CoTaskMemFree(path);
  return Picked::Chosen;
}

// start is the lParam set in PickWithBrowser, a path or null. The selection can be set only once
// the dialog exists, and TRUE tells it that the value is a string and not an item list.
int CALLBACK OnBrowseEvent(HWND window, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start) ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

// This is the last resort, so it never returns Failed: no item, or an item without a path, counts
// as a cancel.
Picked PickWithBrowser(HWND owner, const std::wstring& title, const std::wstring& start,
                       std::wstring& chosen) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = OnBrowseEvent;
  // The dialog keeps only this pointer; start outlives it because the call below blocks until the
  // dialog closes.
  info.lParam = reinterpret_cast<LPARAM>(start.empty() ? nullptr : start.c_str());
  PIDLIST_ABSOLUTE list = ::SHBrowseForFolderW(&info);
  if (!list) return Picked::Cancelled;
  std::wstring path(MAX_PATH + 1, L'\0');
  const bool named = ::SHGetPathFromIDListEx(list, path.data(), DWORD(path.size()), GPFIDL_DEFAULT);
  ::CoTaskMemFree(list);
  if (!named) return Picked::Cancelled;
  // Taken through c_str() so that the result ends at the first NUL and does not carry the rest of
  // the buffer.
  chosen = path.c_str();
  return Picked::Chosen;
}

}  // namespace

unsigned MessageBoxStyle(MbButtons buttons, MbIcon icon) {
  unsigned style = buttons == MbButtons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case MbIcon::Error:
      style |= MB_ICONERROR;
      break;
    case MbIcon::Question:
      style |= MB_ICONQUESTION;
      break;
    case MbIcon::Warning:
      style |= MB_ICONWARNING;
      break;
    case MbIcon::Information:
      style |= MB_ICONINFORMATION;
      break;
    case MbIcon::None:
      break;
  }
  return style;
}

// An empty function is replaced by end_request::Pending, so ending_ can be called without a test.
Win32ModalHost::Win32ModalHost(std::function<bool()> ending)
    : ending_(ending ? std::move(ending) : std::function<bool()>(end_request::Pending)) {}

MbResult Win32ModalHost::MessageBox(Window* owner, const std::string& text,
                                    const std::string& caption, MbButtons buttons, MbIcon icon) {
  if (buttons == MbButtons::Ok) {
    if (ending_() || OwnerGone(owner)) return MbResult::Ok;
    EndWatch watch(ending_, IDOK);
    ShowBox(OwnerOf(owner), Shown(text), Shown(caption), buttons, icon);
    return MbResult::Ok;
  }
  if (ending_() || OwnerGone(owner)) return MbResult::Cancel;
  int pressed = 0;
  {
    EndWatch watch(ending_, IDNO);
    pressed = ShowBox(OwnerOf(owner), Shown(text), Shown(caption), buttons, icon);
  }
  // The watch's No, or a box taken down with its owner (0), is no answer of the user's.
  if (pressed == IDYES) return MbResult::Yes;
  return pressed == IDNO && !ending_() ? MbResult::No : MbResult::Cancel;
}

MbResult Win32ModalHost::MessageNaming(Window* owner, const std::string& text,
                                       const std::string& nativeName, const std::string& caption) {
  if (ending_()) return MbResult::Ok;
  EndWatch watch(ending_, IDOK);
  ShowNaming(OwnerOf(owner), Shown(text), wide_text::FromUtf8(nativeName).value_or(std::wstring()),
             Shown(caption));
  return MbResult::Ok;
}

std::optional<OpenFileChoice> Win32ModalHost::OpenFiles(const OpenFileRequest& request) {
  if (ending_() || OwnerGone(request.owner)) return std::nullopt;
  const HWND owner = OwnerOf(request.owner);
  const std::wstring title = Shown(request.title);
  const std::wstring filters = open_file_buffer::Filters(request.filters).value_or(L"");
  const open_file_buffer::StartPoint start = open_file_buffer::StartFrom(request.initialName);
  std::wstring buffer(kChoiceBufferChars, L'\0');
  start.name.copy(buffer.data(), std::min<size_t>(start.name.size(), buffer.size() - 1));

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filters.empty() ? nullptr : filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = DWORD(buffer.size());
  dialog.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // The editor makes the chosen folder current itself, when it opens what was chosen.
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR | (request.multiSelect ? OFN_ALLOWMULTISELECT : 0);
  BOOL chosen = FALSE;
  {
    EndWatch watch(ending_, IDCANCEL);
    chosen = ::GetOpenFileNameW(&dialog);
  }
  if (!chosen) return std::nullopt;
  std::vector<std::wstring> refused;
  auto choice = open_file_buffer::ToChoice(open_file_buffer::Parse(buffer), refused);
  RefuseNames(owner, refused);
  return choice;
}

std::optional<std::string> Win32ModalHost::PickFolder(Window* owner, const std::string& title,
                                                      const std::string& startFolder) {
  if (ending_() || OwnerGone(owner)) return std::nullopt;
  const HWND hwnd = OwnerOf(owner);
  std::optional<std::wstring> start;
  if (!startFolder.empty()) start = NativeFolder(startFolder);
  if (!start || !IsFolder(*start)) start = known_folders::Desktop();
  const std::wstring wideTitle = Shown(title);
  std::wstring chosen;
  Picked picked = Picked::Failed;
  {
    ComScope com;
    EndWatch watch(ending_, IDCANCEL);
    if (com.Ready()) picked = PickWithFileDialog(hwnd, wideTitle, start.value_or(L""), chosen);
    if (picked == Picked::Failed)
      picked = PickWithBrowser(hwnd, wideTitle, start.value_or(L""), chosen);
  }
  if (picked != Picked::Chosen) return std::nullopt;
  auto utf8 = wide_text::ToUtf8(chosen);
  auto folder = utf8 ? cp932::FromNativePath(*utf8) : std::nullopt;
  if (!folder) RefuseNames(hwnd, {chosen});
  return folder;
}
