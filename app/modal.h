// Everything modal (message boxes, the open-file dialog, the folder picker) goes through one
// host, so that tests and command-line tools can answer without a person. Texts are code
// page 932.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Window;

enum class MbButtons { Ok, YesNo };
enum class MbIcon { None, Error, Question, Warning, Information };
enum class MbResult { Ok, Yes, No };

struct OpenFileRequest {
  Window* owner = nullptr;
  std::vector<std::pair<std::string, std::string>> filters;  // (text, pattern "*.jpg;*.png")
  std::string title;
  std::string initialName;  // folder and name the dialog starts from
  bool multiSelect = false;
};

struct OpenFileChoice {
  std::string folder;               // the chosen files' folder (code page 932)
  std::vector<std::string> names;   // file names without folder, in the dialog's order
};

class ModalHost {
 public:
  virtual ~ModalHost() = default;
  virtual MbResult MessageBox(Window* owner, const std::string& text, const std::string& caption,
                              MbButtons buttons, MbIcon icon) = 0;
  virtual std::optional<OpenFileChoice> OpenFiles(const OpenFileRequest& request) = 0;
  virtual std::optional<std::string> PickFolder(Window* owner, const std::string& title) = 0;
};

// The host in force; none set means a RecordingModalHost that answers OK / cancel.
ModalHost& Modal();
void SetModalHost(ModalHost* host);

// Shows a message box through the host in force.
MbResult ShowMessage(Window* owner, const std::string& text, const std::string& caption,
                     MbButtons buttons = MbButtons::Ok, MbIcon icon = MbIcon::None);

// The open-file dialog as the editor relies on it: after a choice the chosen files' folder
// is the process's current folder. nullopt when cancelled or when the folder cannot be entered.
std::optional<OpenFileChoice> ShowOpenFileDialog(const OpenFileRequest& request);

// A host that records what it was shown and answers from queues: the test double and the
// host of command-line tools. Message boxes answer the queued result, else Ok (Yes for
// yes/no); dialogs answer the queued choice, else cancel.
class RecordingModalHost : public ModalHost {
 public:
  struct Shown {
    Window* owner;
    std::string text;
    std::string caption;
    MbButtons buttons;
    MbIcon icon;
  };
  MbResult MessageBox(Window* owner, const std::string& text, const std::string& caption,
                      MbButtons buttons, MbIcon icon) override;
  std::optional<OpenFileChoice> OpenFiles(const OpenFileRequest& request) override;
  std::optional<std::string> PickFolder(Window* owner, const std::string& title) override;

  std::vector<Shown> messages;
  std::vector<OpenFileRequest> openRequests;
  std::vector<std::string> folderTitles;
  std::deque<MbResult> messageAnswers;
  std::deque<std::optional<OpenFileChoice>> openAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
};

// Installs a host for the lifetime of the guard (tests).
class ScopedModalHost {
 public:
  explicit ScopedModalHost(ModalHost* host);
  ~ScopedModalHost();
  ScopedModalHost(const ScopedModalHost&) = delete;
  ScopedModalHost& operator=(const ScopedModalHost&) = delete;

 private:
  ModalHost* previous_;
};
