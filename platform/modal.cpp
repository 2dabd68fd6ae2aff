/*
 * Keeps one host pointer for the whole process, not owned, which the functions that show boxes
 * reach through Modal.
 */
#include "platform/modal.h"

#include <cstdio>
#include <cstdlib>

namespace {
ModalHost* g_host = nullptr;
}

ModalHost& Modal() {
  if (!g_host) {
    std::fputs("internal error: a modal box was asked for before any modal host was set\n", stderr);
    std::abort();
  }
  return *g_host;
}

void SetModalHost(ModalHost* host) { g_host = host; }

MbResult ShowMessage(Window* owner, const std::string& text, const std::string& caption,
                     MbButtons buttons, MbIcon icon) {
  return Modal().MessageBox(owner, text, caption, buttons, icon);
}

std::optional<OpenFileChoice> ShowOpenFileDialog(const OpenFileRequest& request) {
  auto choice = Modal().OpenFiles(request);
  // A choice without names counts as a cancel, so a caller given a value can rely on at least one
  // name.
  if (!choice || choice->names.empty()) return std::nullopt;
  return choice;
}

// Guards nest, since each puts back the host it found; they must end in the reverse order of their
// making.
ScopedModalHost::ScopedModalHost(ModalHost* host) : previous_(g_host) { g_host = host; }
ScopedModalHost::~ScopedModalHost() { g_host = previous_; }
