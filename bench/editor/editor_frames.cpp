// The real editor (start-up, main loop, preview scene, shutdown) with the sample pilot opened
// from its menu, measured idle and while playing its long animation: frame periods and the
// process's CPU share. With --screenshot FILE it instead shows the sample pilot being edited
// and played, and saves a picture of the window.
#include <QApplication>
#include <QMetaObject>
#include <QWidget>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "app/cp932.h"
#include "app/frame/application.h"
#include "app/frame/system_manager.h"
#include "app/modal.h"
#include "app/qt/qt_test_driver.h"
#include "app/qt/qt_window_system.h"
#include "editor/main_dialog.h"
#include "pilot/pilot_editor.h"

namespace {

using Steady = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The system clock, noting when each frame starts (the first reading of every frame) and
// running the bench's script at chosen frames, as queued window events.
class FrameClock : public Clock {
 public:
  uint32_t Milliseconds() override {
    if (reads_++ % 2 == 0) {
      starts.push_back(Steady::now());
      auto it = actions.find(static_cast<int>(starts.size()));
      if (it != actions.end())
        QMetaObject::invokeMethod(qApp, it->second, Qt::QueuedConnection);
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

void Report(const FrameClock& clock, const Phase& phase, double cpuTarget) {
  std::vector<double> periods;
  for (int i = phase.first + 1; i <= phase.last; ++i)
    periods.push_back(
        std::chrono::duration<double, std::milli>(clock.starts[i - 1] - clock.starts[i - 2]).count());
  double wall = std::accumulate(periods.begin(), periods.end(), 0.0);
  std::sort(periods.begin(), periods.end());
  auto pct = [&](double p) { return periods[std::min(periods.size() - 1, size_t(p * periods.size()))]; };
  std::printf("editor_%s_period_mean: %.2f ms (target: 16.0-16.6, %zu frames)\n", phase.name,
              wall / periods.size(), periods.size());
  std::printf("editor_%s_period_p50: %.2f ms (target: -)\n", phase.name, pct(0.5));
  std::printf("editor_%s_period_p99: %.2f ms (target: <= 17.5)\n", phase.name, pct(0.99));
  std::printf("editor_%s_period_max: %.2f ms (target: -)\n", phase.name, periods.back());
  std::printf("editor_%s_cpu: %.2f %% of one core (target: <= %.0f)\n", phase.name,
              100.0 * (phase.cpuEnd - phase.cpuStart) / (wall / 1000.0), cpuTarget);
}

PilotEditor& Editor() { return PilotEditor::Instance(); }
Dialog& MainDialog() { return *Editor().dialog; }

void OpenSample(RecordingModalHost& modal, const std::string& sampleFolder) {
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
  const char* screenshot = argc > 3 && std::strcmp(argv[2], "--screenshot") == 0 ? argv[3] : nullptr;
  const int frames = 650;

  QApplication application(argc, argv);
  QtWindowSystem windows;
  SetCurrentWindowSystem(&windows);
  RecordingModalHost modal;  // answers the start-up sound messages, if any, and the dialogs
  SetModalHost(&modal);
  FrameClock clock;
  SystemManager::Instance().clock = &clock;

  Phase idle{"idle", 60, 60 + frames};
  Phase playing{"playing", idle.last + 30, idle.last + 30 + frames};
  if (screenshot) {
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
  if (!screenshot) {
    Report(clock, idle, 5);
    Report(clock, playing, 8);
  }
  SetModalHost(nullptr);
  return code;
}
