// The real editor program's start, loop and end (RunEditor), with one edit made through its
// window as soon as it runs: what the recovery tests kill or end.
//   recovery_child FOLDER DELAY_MS [session-end | box | open-dialog | folder-picker]
//       fills picture slot 0 from FOLDER/red.png and types the name "Kai", with copies written
//       DELAY_MS after a change; then makes FOLDER/edited and runs until it is ended, or with
//       session-end, is told that the session ends and vanishes at once (as Windows may take
//       a program that agreed to a logoff); with box, open-dialog or folder-picker, opens a
//       real message box, open-file dialog or folder picker over the window and waits in it
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "editor/recovery_writer.h"
#include "pilot/pilot_editor.h"
#include "platform/end_request.h"
#include "platform/headless_modal_host.h"
#include "platform/qt/qt_modal_host.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/testing/qt_test_driver.h"
#include "resources/control_ids.h"
#include "tests/common/test_files.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const std::string then = argc == 4 ? argv[3] : "";
  const bool sessionEnd = then == "session-end";
  const std::string folder = argv[1];
  const auto delay = std::chrono::milliseconds(std::atoll(argv[2]));
  end_request::Catch();
  QApplication application(argc, argv);
  QtWindowSystem windows;
  SetCurrentWindowSystem(&windows);
  HeadlessModalHost modal;
  SetModalHost(&modal);
  QTimer::singleShot(0, [&] {
    PilotEditor& editor = PilotEditor::Instance();
    if (!editor.recovery) std::exit(3);
    editor.recovery->SetDelay(delay);
    Dialog& dialog = *editor.dialog;
    qt_test_driver::SelectListLine(dialog, ids::kPictureList, 0);
    modal.openAnswers.push_back(OpenFileChoice{folder, {"red.png"}});
    qt_test_driver::DoubleClickListLine(dialog, ids::kPictureList, 0);
    qt_test_driver::ReplaceTextByTyping(dialog, ids::kPilotName, "Kai");
    if (!fixtures::WriteFile(folder + "/edited", "edited\n")) std::exit(4);
    if (sessionEnd) {
      end_request::SessionEnding();
      std::_Exit(0);
    }
    // The real boxes from here on: the person who would answer them is not there.
    static QtModalHost real;
    SetModalHost(&real);
    if (then == "box") {
      ShowMessage(&dialog.Self(), "box", "", MbButtons::YesNo, MbIcon::Question);
    } else if (then == "open-dialog") {
      OpenFileRequest request;
      request.owner = &dialog.Self();
      request.title = "open";
      ShowOpenFileDialog(request);
    } else if (then == "folder-picker") {
      Modal().PickFolder(&dialog.Self(), "save", "");
    }
  });
  const int code = RunEditor(windows);
  SetModalHost(nullptr);
  SetCurrentWindowSystem(nullptr);
  return code;
}
