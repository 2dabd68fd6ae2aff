/*
 * Sends message boxes and file or folder dialogs to the host that g_host points to, and implements
 * the host that answers from queues. The pointer is shared by the whole process and owns nothing,
 * so an installed host must outlive its use here.
 */
#include "app/modal.h"

#include <unistd.h>

#include "app/cp932.h"

namespace {
ModalHost* g_host = nullptr;
}

ModalHost& Modal() {
  // One instance serves all calls made while no host is set, so its records accumulate across
  // them.
  static RecordingModalHost fallback;
  return g_host ? *g_host : fallback;
}

void SetModalHost(ModalHost* host) { g_host = host; }

MbResult ShowMessage(Window* owner, const std::string& text, const std::string& caption,
                     MbButtons buttons, MbIcon icon) {
  return Modal().MessageBox(owner, text, caption, buttons, icon);
}

std::optional<OpenFileChoice> ShowOpenFileDialog(const OpenFileRequest& request) {
  auto choice = Modal().OpenFiles(request);
  // A choice without names is treated like a cancel, before the current folder is touched.
  if (!choice || choice->names.empty()) return std::nullopt;
  auto native = cp932::ToNativePath(choice->folder);
  if (!native || ::chdir(native->c_str()) != 0) return std::nullopt;
  return choice;
}

MbResult RecordingModalHost::MessageBox(Window* owner, const std::string& text,
                                        const std::string& caption, MbButtons buttons,
                                        MbIcon icon) {
  messages.push_back({owner, text, caption, buttons, icon});
  if (!messageAnswers.empty()) {
    MbResult r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  }
  return buttons == MbButtons::YesNo ? MbResult::Yes : MbResult::Ok;
}

std::optional<OpenFileChoice> RecordingModalHost::OpenFiles(const OpenFileRequest& request) {
  openRequests.push_back(request);
  // An empty queue cancels, and so does a queued nullopt, which is still taken off the queue.
  if (openAnswers.empty()) return std::nullopt;
  auto r = openAnswers.front();
  openAnswers.pop_front();
  return r;
}

std::optional<std::string> RecordingModalHost::PickFolder(Window*, const std::string& title) {
  folderTitles.push_back(title);
  if (folderAnswers.empty()) return std::nullopt;
  auto r = folderAnswers.front();
  folderAnswers.pop_front();
  return r;
}

// The old host is saved before it is replaced, so nested guards must end in reverse order of their
// creation.
ScopedModalHost::ScopedModalHost(ModalHost* host) : previous_(g_host) { g_host = host; }
ScopedModalHost::~ScopedModalHost() { g_host = previous_; }
