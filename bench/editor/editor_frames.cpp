// The real editor (start-up, main loop, preview scene, shutdown) with the sample pilot opened
// from its menu, measured idle and while playing its long animation: frame periods and the
// process's CPU share. With --screenshot FILE it instead shows the sample pilot being edited
// and played, and saves a picture of the window; with --edit-menu-screenshot FILE, a picture
// of the window with its edit menu open after an edit (the screen's pixels: run it under X).
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frame/system_manager.h"
#include "bench/common/frame_report.h"
#include "editor/main_dialog.h"
#include "files/current_folder.h"
#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "platform/headless_modal_host.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/testing/qt_test_driver.h"
#include "tests/common/test_files.h"

namespace {

using bench::CpuSeconds;
using bench::Steady;

// The system clock, noting when each frame starts (the first reading of every frame) and
// running the bench's script at chosen frames, as queued window events.
class FrameClock : public Clock {
 public:
  uint32_t Milliseconds() override {
    if (reads_++ % 2 == 0) {
      starts.push_back(Steady::now());
      auto it = actions.find(static_cast<int>(starts.size()));
      if (it != actions.end()) QMetaObject::invokeMethod(qApp, it->second, Qt::QueuedConnection);
    }
    return SystemClock().Milliseconds();
  }
  void Sleep(uint32_t ms) override { SystemClock().Sleep(ms); }
  std::vector<Steady::time_point> starts;
  std::map<int, std::function<void()>> actions;

 private:
  uint64_t reads_ = 0;
};

struct Phase {
  const char* name;
  int first, last;  // frame numbers
  double cpuStart = 0, cpuEnd = 0;
};

// Frame numbers count from 1; a phase covers the starts of frames first to last.
void Report(const FrameClock& clock, const Phase& phase, double cpuTarget) {
  bench::ReportFrames(std::string("editor_") + phase.name, clock.starts, size_t(phase.first - 1),
                      size_t(phase.last), phase.cpuEnd - phase.cpuStart, cpuTarget);
}

PilotEditor& Editor() { return PilotEditor::Instance(); }
Dialog& MainDialog() { return *Editor().dialog; }

void OpenSample(HeadlessModalHost& modal, const std::string& sampleFolder) {
  modal.openAnswers.push_back(OpenFileChoice{*cp932::FromNativePath(sampleFolder), {"pilot.spt"}});
  qt_test_driver::ChooseMenuItem(MainDialog(), ids::kMenuOpen);
}

void PlayAnimation(int animation) {
  qt_test_driver::SelectListLine(MainDialog(), ids::kAnimationList, animation);
  qt_test_driver::ClickButton(MainDialog(), ids::kPlay);
}

}  // namespace

int main(int argc, char** argv) {
  std::string sample = argc > 1 ? argv[1] : "examples/sample/Hikari";
  // The open makes the pilot's folder current: every path given is taken from the folder the
  // bench was started in, before that.
  auto absolute = [](const char* path) -> std::optional<std::string> {
    if (!path) return std::nullopt;
    return AbsolutePath(path).value_or(path);
  };
  sample = *absolute(sample.c_str());
  const std::optional<std::string> screenshotPath =
      absolute(argc > 3 && std::strcmp(argv[2], "--screenshot") == 0 ? argv[3] : nullptr);
  const std::optional<std::string> menuScreenshotPath =
      absolute(argc > 3 && std::strcmp(argv[2], "--edit-menu-screenshot") == 0 ? argv[3] : nullptr);
  const char* screenshot = screenshotPath ? screenshotPath->c_str() : nullptr;
  const char* menuScreenshot = menuScreenshotPath ? menuScreenshotPath->c_str() : nullptr;
  const int frames = 650;

  QApplication application(argc, argv);
  // Recovery copies of the edits go to a state folder of the bench's own.
  const fixtures::TempDir state;
  qputenv("XDG_STATE_HOME", state.path().c_str());
  QtWindowSystem windows;
  SetCurrentWindowSystem(&windows);
  HeadlessModalHost modal;  // answers the start-up sound messages, if any, and the dialogs
  SetModalHost(&modal);
  FrameClock clock;
  SystemManager::Instance().clock = &clock;

  Phase idle{"idle", 60, 60 + frames};
  Phase playing{"playing", idle.last + 30, idle.last + 30 + frames};
  if (menuScreenshot) {
    QMenu* editMenu = nullptr;
    clock.actions[5] = [&] {
      OpenSample(modal, sample);
      qt_test_driver::SelectListLine(MainDialog(), ids::kAnimationList, 1);
      qt_test_driver::SelectListLine(MainDialog(), ids::kStepList, 0);
      qt_test_driver::ClickButton(MainDialog(), ids::kAddStep);
    };
    clock.actions[20] = [&] {
      QWidget* window = qt_test_driver::ItemWidget(MainDialog(), ids::kPictureList)->window();
      auto* bar = window->findChild<QMenuBar*>();
      if (!bar || bar->actions().size() < 2) return;
      editMenu = bar->actions()[1]->menu();
      bar->setActiveAction(bar->actions()[1]);
    };
    clock.actions[70] = [&] {
      QWidget* window = qt_test_driver::ItemWidget(MainDialog(), ids::kPictureList)->window();
      QRect area = window->frameGeometry();
      if (editMenu && editMenu->isVisible()) area = area.united(editMenu->geometry());
      window->screen()
          ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
          .save(menuScreenshot);
      if (editMenu) editMenu->close();
      MainDialog().Destroy();
    };
  } else if (screenshot) {
    clock.actions[5] = [&] {
      OpenSample(modal, sample);
      qt_test_driver::SelectListLine(MainDialog(), ids::kPictureList, 1);
      qt_test_driver::SelectListLine(MainDialog(), ids::kSoundList, 10);
      PlayAnimation(0);
      qt_test_driver::SelectListLine(MainDialog(), ids::kStepList, 1);
    };
    clock.actions[70] = [&] {
      QWidget* window = qt_test_driver::ItemWidget(MainDialog(), ids::kPictureList)->window();
      window->grab().save(screenshot);
      MainDialog().Destroy();
    };
  } else {
    clock.actions[10] = [&] { OpenSample(modal, sample); };
    clock.actions[idle.first] = [&] { idle.cpuStart = CpuSeconds(); };
    clock.actions[idle.last] = [&] { idle.cpuEnd = CpuSeconds(); };
    clock.actions[idle.last + 10] = [&] { PlayAnimation(9); };
    clock.actions[playing.first] = [&] { playing.cpuStart = CpuSeconds(); };
    clock.actions[playing.last] = [&] {
      playing.cpuEnd = CpuSeconds();
      if (!Editor().previewPlaying)
        std::fprintf(stderr, "the animation ended early (animation %d, step %d)\n",
                     Editor().previewAnimation, Editor().previewStep);
      MainDialog().Destroy();
    };
  }
  int code = RunEditor(windows);
  if (!screenshot && !menuScreenshot) {
    Report(clock, idle, 1.5);
    Report(clock, playing, 8);
  }
  SetModalHost(nullptr);
  return code;
}
