// Entry point of the editor.
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/application.h"
#include "platform/end_request.h"
#include "platform/modal.h"
#include "platform/qt/qt_drop.h"
#include "platform/qt/qt_modal_host.h"
#include "platform/qt/qt_settings.h"
#include "platform/qt/qt_translation.h"
#include "platform/qt/qt_window_system.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  // A logout or shutdown ends the editor through its loop and shutdown order, from the start.
  if (!end_request::Catch())
    std::fprintf(stderr, "pilot-editor: cannot catch the system's end requests\n");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  bool offscreen = platform && std::string(platform) == "offscreen";
  if (!offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "pilot-editor: no display (DISPLAY is not set); start it from a desktop session "
                 "or under Xvfb\n");
    return 1;
  }
  QApplication application(argc, argv);
  if (!InstallJapaneseQtTranslation())
    std::fprintf(stderr,
                 "pilot-editor: Qt's Japanese translation (qtbase_ja) is not installed; "
                 "the file dialogs show English texts\n");
  // Where the remembered folders live: ~/.config/pilot-editor/pilot-editor.conf.
  QCoreApplication::setOrganizationName("pilot-editor");
  QCoreApplication::setApplicationName("pilot-editor");
  // Lets the desktop match the window with the installed desktop entry and its icon.
  QGuiApplication::setDesktopFileName("io.github.pilot_editor.PilotEditor");
  // "pilot-editor PATH": a pilot.spt or a pilot folder to open at start (the file manager's
  // way of opening one); Qt has taken its own options out already.
  std::optional<DroppedFile> startPilot;
  QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1) startPilot = qt_drop::FileOf(arguments.at(1));
  QtWindowSystem windows;
  SetCurrentWindowSystem(&windows);
  QtModalHost modal;
  SetModalHost(&modal);
  QtSettingsStore settings;
  SetCurrentSettings(&settings);
  int exitCode = RunEditor(windows, startPilot);
  SetCurrentSettings(nullptr);
  SetModalHost(nullptr);
  SetCurrentWindowSystem(nullptr);
  return exitCode;
}
