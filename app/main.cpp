// Entry point of the editor.
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "platform/modal.h"
#include "platform/qt/qt_modal_host.h"
#include "platform/qt/qt_translation.h"
#include "platform/qt/qt_window_system.h"

int main(int argc, char** argv) {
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
  QtWindowSystem windows;
  SetCurrentWindowSystem(&windows);
  QtModalHost modal;
  SetModalHost(&modal);
  int exitCode = RunEditor(windows);
  SetModalHost(nullptr);
  SetCurrentWindowSystem(nullptr);
  return exitCode;
}
