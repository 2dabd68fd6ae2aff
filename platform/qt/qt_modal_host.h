// Message boxes, the open-file dialog and the folder picker as real Qt dialogs. Once the
// operating system asked the program to end (platform/end_request.h) none is shown and an open
// one is closed unanswered: a yes/no box comes back as MbResult::Cancel (never as a No nobody
// said), an OK box as OK, the dialogs as cancelled. A box or dialog whose owner window goes
// while it is open goes with it, answered the same way, and none opens for a window that is
// gone.
#pragma once

#include "platform/modal.h"

class QtModalHost : public ModalHost {
 public:
  MbResult MessageBox(Window* owner, const std::string& text, const std::string& caption,
                      MbButtons buttons, MbIcon icon) override;
  MbResult MessageNaming(Window* owner, const std::string& text, const std::string& nativeName,
                         const std::string& caption) override;
  // A chosen name without a code page 932 form is refused with a message naming it; the
  // other names are the choice.
  std::optional<OpenFileChoice> OpenFiles(const OpenFileRequest& request) override;
  std::optional<std::string> PickFolder(Window* owner, const std::string& title,
                                        const std::string& startFolder) override;
};
