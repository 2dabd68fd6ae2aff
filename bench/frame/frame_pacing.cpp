// Frame pacing of the real main loop (Qt event pump + RunFrame) with an empty tick: frame
// periods over the measured frames and the process's CPU share while they ran.
#include <QApplication>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "app/frame/message_loop.h"
#include "app/frame/system_manager.h"
#include "app/qt/qt_window_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class RecordingScene : public Scene {
 public:
  RecordingScene(WindowSystem& windows, int frames) : windows_(windows), frames_(frames) {
    ticks_.reserve(frames);
  }
  int32_t Tick() override {
    if (ticks_.empty()) cpuStart_ = CpuSeconds();
    ticks_.push_back(Clock::now());
    if (static_cast<int>(ticks_.size()) == frames_) {
      cpuEnd_ = CpuSeconds();
      windows_.PostQuitMessage(0);
    }
    return 0;
  }
  std::vector<Clock::time_point> ticks_;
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

  std::vector<double> periods;
  for (size_t i = 1; i < recorder->ticks_.size(); ++i)
    periods.push_back(std::chrono::duration<double, std::milli>(recorder->ticks_[i] -
                                                                recorder->ticks_[i - 1]).count());
  double wall = std::accumulate(periods.begin(), periods.end(), 0.0);
  std::vector<double> sorted = periods;
  std::sort(sorted.begin(), sorted.end());
  auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, size_t(p * sorted.size()))]; };
  double cpu = 100.0 * (recorder->cpuEnd_ - recorder->cpuStart_) / (wall / 1000.0);
  std::printf("frame_idle_period_mean: %.2f ms (target: 16.0-16.6, %zu frames)\n",
              wall / periods.size(), periods.size());
  std::printf("frame_idle_period_p50: %.2f ms (target: -)\n", pct(0.50));
  std::printf("frame_idle_period_p99: %.2f ms (target: <= 17.5)\n", pct(0.99));
  std::printf("frame_idle_period_max: %.2f ms (target: -)\n", sorted.back());
  std::printf("frame_idle_cpu: %.2f %% of one core (target: <= 5)\n", cpu);
  system.scene.reset();
  return 0;
}
