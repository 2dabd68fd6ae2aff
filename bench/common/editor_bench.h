// The editor as the editor benchmarks drive it: the real main dialog on the Qt window system
// (offscreen), the sound started as at the editor's start, message boxes and file dialogs
// answered from queues; and the process's memory as /proc tells it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/application.h"
#include "bench/common/settle_and_time.h"
#include "editor/main_dialog.h"
#include "pilot/pilot_editor.h"
#include "platform/address_space.h"
#include "platform/headless_modal_host.h"
#include "platform/qt/qt_window_system.h"

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when missing.
inline uint64_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size() + 1, field + ":") == 0)
      return std::strtoull(line.c_str() + field.size() + 1, nullptr, 10) * 1024;
  }
  return 0;
}

// Needs a QApplication that outlives it.
class EditorBench {
 public:
  EditorBench() = default;
  EditorBench(const EditorBench&) = delete;
  EditorBench& operator=(const EditorBench&) = delete;

  bool Start() {
    address_space::KeepFreedHeapForReuse();  // as the editor's start does
    SetCurrentWindowSystem(&windows_);
    SetModalHost(&modal_);
    PilotEditor::Instance();
    dialog_ = windows_.CreateDialogFromTemplate("MAINDLG", MainDlgProc);
    if (!dialog_) return false;
    StartSound(&dialog_->Self());
    Settle();
    return true;
  }

  ~EditorBench() {
    if (dialog_) {
      PilotEditor::Instance().ClearPilot();
      dialog_->Destroy();
      Settle();
    }
    ShutdownFrame();
    SetModalHost(nullptr);
  }

  Dialog& dialog() { return *dialog_; }
  HeadlessModalHost& modal() { return modal_; }

 protected:
  QtWindowSystem windows_;
  HeadlessModalHost modal_;
  std::unique_ptr<Dialog> dialog_;
};
