/*
 * Each request is recorded before its answer is looked up, so it is on record even when no answer
 * was queued. An answer is taken from the front of its queue and used once; plain and naming
 * messages share one queue.
 */
#include "platform/headless_modal_host.h"

MbResult HeadlessModalHost::MessageBox(Window* owner, const std::string& text,
                                       const std::string& caption, MbButtons buttons, MbIcon icon) {
  messages.push_back({owner, text, caption, buttons, icon});
  if (!messageAnswers.empty()) {
    MbResult r = messageAnswers.front();
    messageAnswers.pop_front();
    return r;
  }
  return buttons == MbButtons::YesNo ? MbResult::Yes : MbResult::Ok;
}

MbResult HeadlessModalHost::MessageNaming(Window* owner, const std::string& text,
                                          const std::string& nativeName,
                                          const std::string& caption) {
  const MbResult r = MessageBox(owner, text, caption, MbButtons::Ok, MbIcon::None);
  // MessageBox has just appended this message, so back() is its entry; the name stays apart from
  // the text.
  messages.back().named = nativeName;
  return r;
}

std::optional<OpenFileChoice> HeadlessModalHost::OpenFiles(const OpenFileRequest& request) {
  openRequests.push_back(request);
  // A queued nullopt cancels one request, so a cancel can come before a real choice.
  if (openAnswers.empty()) return std::nullopt;
  auto r = openAnswers.front();
  openAnswers.pop_front();
  return r;
}

std::optional<std::string> HeadlessModalHost::PickFolder(Window*, const std::string& title,
                                                         const std::string& startFolder) {
  folderTitles.push_back(title);
  folderStarts.push_back(startFolder);
  if (folderAnswers.empty()) return std::nullopt;
  auto r = folderAnswers.front();
  folderAnswers.pop_front();
  return r;
}
