// The modal host of pilot-tool, which runs with nobody to answer: it records what it was shown
// and answers from queues. Tests drive the editor's boxes through it too.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/modal.h"

// Message boxes answer the queued result, else Ok (Yes for yes/no); dialogs answer the
// queued choice, else cancel.
class HeadlessModalHost : public ModalHost {
 public:
  struct Shown {
    Window* owner;
    std::string text;
    std::string caption;
    MbButtons buttons;
    MbIcon icon;
    std::string named = {};  // MessageNaming: the name after text (UTF-8, as the system shows it)
  };
  MbResult MessageBox(Window* owner, const std::string& text, const std::string& caption,
                      MbButtons buttons, MbIcon icon) override;
  MbResult MessageNaming(Window* owner, const std::string& text, const std::string& nativeName,
                         const std::string& caption) override;
  std::optional<OpenFileChoice> OpenFiles(const OpenFileRequest& request) override;
  std::optional<std::string> PickFolder(Window* owner, const std::string& title,
                                        const std::string& startFolder) override;

  std::vector<Shown> messages;
  std::vector<OpenFileRequest> openRequests;
  std::vector<std::string> folderTitles;
  std::vector<std::string> folderStarts;
  std::deque<MbResult> messageAnswers;
  std::deque<std::optional<OpenFileChoice>> openAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
};
