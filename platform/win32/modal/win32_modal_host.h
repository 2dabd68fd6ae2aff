// Message boxes, the open-file dialog and the folder picker as the system's own (MessageBoxW,
// GetOpenFileNameW, the folder picker of IFileOpenDialog, or SHBrowseForFolderW where that
// cannot be had). Texts in code page 932. Once the program is asked to end
// (platform/end_request.h) none is shown and an open one is closed unanswered: a yes/no box
// comes back as MbResult::Cancel (never as a No nobody said), an OK box as OK, a dialog as
// cancelled. A yes/no box taken down with its owner window comes back as Cancel too, and none
// opens for an owner window that is gone.
#pragma once

#include <functional>

#include "platform/modal.h"

// MessageBoxW's style for the buttons and icon (MbIcon::None: no icon).
unsigned MessageBoxStyle(MbButtons buttons, MbIcon icon);

class Win32ModalHost : public ModalHost {
 public:
  // ending: whether the program was asked to end (tests put their own in its place).
  explicit Win32ModalHost(std::function<bool()> ending = nullptr);

  MbResult MessageBox(Window* owner, const std::string& text, const std::string& caption,
                      MbButtons buttons, MbIcon icon) override;
  MbResult MessageNaming(Window* owner, const std::string& text, const std::string& nativeName,
                         const std::string& caption) override;
  // A chosen name without a code page 932 form is refused with a message naming it; the
  // other names are the choice.
  std::optional<OpenFileChoice> OpenFiles(const OpenFileRequest& request) override;
  std::optional<std::string> PickFolder(Window* owner, const std::string& title,
                                        const std::string& startFolder) override;

 private:
  std::function<bool()> ending_;
};
