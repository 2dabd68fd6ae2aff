#include "platform/win32/win32_window_system.h"

#include <windows.h>

#include "platform/win32/win32_dialog.h"
#include "resources/dialog_templates.h"

std::unique_ptr<Dialog> Win32WindowSystem::CreateDialogFromTemplate(const std::string& templateName,
                                                                    DialogProc proc) {
  const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(templateName);
  if (!dialogTemplate) return nullptr;
  return Win32Dialog::Create(*dialogTemplate, std::move(proc));
}

bool Win32WindowSystem::ProcessPendingEvents() {
  bool handled = false;
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    handled = true;
    if (message.message == WM_QUIT) {
      if (!quitCode_) quitCode_ = int(message.wParam);
      continue;
    }
    // The dialog the message is for takes its shortcuts, then its keyboard navigation (Tab,
    // Enter, Escape, mnemonics).
    HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (Win32Dialog* dialog = Win32Dialog::FromHandle(root)) {
      if (dialog->Accelerators() && ::TranslateAcceleratorW(root, dialog->Accelerators(), &message))
        continue;
      if (::IsDialogMessageW(root, &message)) continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return handled;
}

void Win32WindowSystem::ProcessEventsExceptInput() {
  // Painting and messages sent from other threads; posted messages (input, a drop, a close)
  // wait, so that no command starts in the middle of the work. Bounded: a window that never
  // validates itself would otherwise keep this loop busy.
  MSG message;
  for (int i = 0; i < 256 && ::PeekMessageW(&message, nullptr, 0, 0,
                                            PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE);
       ++i) {
    if (message.message == WM_QUIT) {
      if (!quitCode_) quitCode_ = int(message.wParam);
      continue;
    }
    ::DispatchMessageW(&message);
  }
}

void Win32WindowSystem::PostQuitMessage(int exitCode) {
  if (!quitCode_) quitCode_ = exitCode;
}
