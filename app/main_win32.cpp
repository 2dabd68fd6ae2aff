// Entry point of the editor on Windows.
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/end_request.h"
#include "platform/modal.h"
#include "platform/program_arguments.h"
#include "platform/settings.h"
#include "platform/wide_text.h"
#include "platform/win32/modal/win32_modal_host.h"
#include "platform/win32/modal/win32_settings.h"
#include "platform/win32/win32_drop.h"
#include "platform/win32/win32_window_system.h"

int main(int argc, char** argv) {
  // A console's close, logoff or shutdown (when started from one) ends the editor through its
  // loop and shutdown order; without a console there is nothing to catch.
  end_request::Catch();
  // "pilot-editor PATH": a pilot.spt or a pilot folder to open at start (how Explorer opens
  // one).
  std::optional<DroppedFile> startPilot;
  const std::vector<std::string> arguments = program_arguments::Utf8(argc, argv);
  if (arguments.size() > 1) {
    if (auto wide = wide_text::FromUtf8(arguments[1])) startPilot = win32_drop::FileOf(*wide);
  }
  Win32WindowSystem windows;
  SetCurrentWindowSystem(&windows);
  Win32ModalHost modal;
  SetModalHost(&modal);
  // Where the remembered folders live: %APPDATA%\pilot-editor\pilot-editor.ini.
  Win32SettingsStore settings;
  SetCurrentSettings(&settings);
  const int exitCode = RunEditor(windows, startPilot);
  SetCurrentSettings(nullptr);
  SetModalHost(nullptr);
  SetCurrentWindowSystem(nullptr);
  return exitCode;
}
