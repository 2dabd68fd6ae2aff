// Everything modal (message boxes, the open-file dialog, the folder picker) goes through one
// host, so that tests and command-line tools can answer without a person. Texts are code
// page 932.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class Window;

enum class MbButtons { Ok, YesNo };
enum class MbIcon { None, Error, Question, Warning, Information };
// Cancel: a yes/no box that went without an answer (the program is ending, or the window it
// belonged to went); neither yes nor no was said.
enum class MbResult { Ok, Yes, No, Cancel };

struct OpenFileRequest {
  Window* owner = nullptr;
  std::vector<std::pair<std::string, std::string>> filters;  // (text, pattern "*.jpg;*.png")
  std::string title;
  std::string initialName;  // folder and name the dialog starts from
  bool multiSelect = false;
};

struct OpenFileChoice {
  std::string folder;              // the chosen files' folder (code page 932)
  std::vector<std::string> names;  // file names without folder, in the dialog's order
};

class ModalHost {
 public:
  virtual ~ModalHost() = default;
  virtual MbResult MessageBox(Window* owner, const std::string& text, const std::string& caption,
                              MbButtons buttons, MbIcon icon) = 0;
  virtual std::optional<OpenFileChoice> OpenFiles(const OpenFileRequest& request) = 0;
  // startFolder: where the picker opens (code page 932); empty or missing: the desktop.
  virtual std::optional<std::string> PickFolder(Window* owner, const std::string& title,
                                                const std::string& startFolder) = 0;
  // A message box (Ok, no icon) of text (code page 932), a line end and a name as the system
  // shows it (UTF-8): what names a file whose name code page 932 cannot hold. The default shows
  // the characters of the name that code page 932 has.
  virtual MbResult MessageNaming(Window* owner, const std::string& text,
                                 const std::string& nativeName, const std::string& caption);
};

// The host in force. Every program sets one before anything modal can happen; none set is a
// programming error and ends the process with a message on standard error.
ModalHost& Modal();
void SetModalHost(ModalHost* host);

// Shows a message box through the host in force.
MbResult ShowMessage(Window* owner, const std::string& text, const std::string& caption,
                     MbButtons buttons = MbButtons::Ok, MbIcon icon = MbIcon::None);

// A message naming a file as the system shows it, through the host in force.
MbResult ShowMessageNaming(Window* owner, const std::string& text, const std::string& nativeName,
                           const std::string& caption);

// The open-file dialog through the host in force: nullopt when cancelled or nothing was chosen.
// (The editor then makes the chosen folder current, as the open-file dialog of Windows does.)
std::optional<OpenFileChoice> ShowOpenFileDialog(const OpenFileRequest& request);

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
