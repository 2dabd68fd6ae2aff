// Frame pacing of the real main loop (Qt event pump + RunFrame) with an empty tick: frame
// periods over the measured frames and the process's CPU share while they ran.
#include <QApplication>
#include <cstdlib>
#include <vector>

#include "app/frame/message_loop.h"
#include "app/frame/system_manager.h"
#include "bench/common/frame_report.h"
#include "platform/qt/qt_window_system.h"

namespace {

using bench::CpuSeconds;
using bench::Steady;

class RecordingScene : public Scene {
 public:
  RecordingScene(WindowSystem& windows, int frames) : windows_(windows), frames_(frames) {
    ticks_.reserve(frames);
  }
  int32_t Tick() override {
    if (ticks_.empty()) cpuStart_ = CpuSeconds();
    ticks_.push_back(Steady::now());
    if (static_cast<int>(ticks_.size()) == frames_) {
      cpuEnd_ = CpuSeconds();
      windows_.PostQuitMessage(0);
    }
    return 0;
  }
  std::vector<Steady::time_point> ticks_;
  double cpuStart_ = 0, cpuEnd_ = 0;

 private:
  WindowSystem& windows_;
  int frames_;
};

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 700;
  QApplication application(argc, argv);
  QtWindowSystem windows;
  SystemManager& system = SystemManager::Instance();
  auto scene = std::make_unique<RecordingScene>(windows, frames + 1);
  RecordingScene* recorder = scene.get();
  system.scene = std::move(scene);
  RunMessageLoop(windows, system);

  bench::ReportFrames("frame_idle", recorder->ticks_, 0, recorder->ticks_.size(),
                      recorder->cpuEnd_ - recorder->cpuStart_, 5);
  system.scene.reset();
  return 0;
}
