/*
 * Sends the program's boxes to one current host, held as a plain pointer and not owned here. A
 * host must be set, by SetModalHost or a ScopedModalHost, before a box is asked for, or Modal()
 * aborts.
 */
#include "platform/modal.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/cp932.h"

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

MbResult ModalHost::MessageNaming(Window* owner, const std::string& text,
                                  const std::string& nativeName, const std::string& caption) {
  std::string name;
  for (size_t i = 0; i < nativeName.size();) {
    const auto lead = static_cast<unsigned char>(nativeName[i]);
    // A lead byte 0xE3 is below 0xF0, so three bytes are converted together; a character without a
    // code page 932 form is left out alone.
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (auto character = cp932::FromUtf8(std::string_view(nativeName).substr(i, length)))
      name += *character;
    i += length;
  }
  return MessageBox(owner, text + "\n" + name, caption, MbButtons::Ok, MbIcon::None);
}

MbResult ShowMessageNaming(Window* owner, const std::string& text, const std::string& nativeName,
                           const std::string& caption) {
  return Modal().MessageNaming(owner, text, nativeName, caption);
}

std::optional<OpenFileChoice> ShowOpenFileDialog(const OpenFileRequest& request) {
  auto choice = Modal().OpenFiles(request);
  // No names counts as a cancel, so a returned choice holds at least one.
  if (!choice || choice->names.empty()) return std::nullopt;
  return choice;
}

// The old host is saved before the new one replaces it, so nested scopes must end in reverse
// order.
ScopedModalHost::ScopedModalHost(ModalHost* host) : previous_(g_host) { g_host = host; }
ScopedModalHost::~ScopedModalHost() { g_host = previous_; }
