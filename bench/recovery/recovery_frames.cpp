// The recovery copy of the full benchmark pilot written while the real editor runs its frames
// (start-up, main loop, preview scene, shutdown; offscreen, software graphics device, OpenAL's
// null back end): the periods of the frames that run while the worker writes, against those
// of the same editor idle in the same run.
//   bench_recovery_frames DIR ROUNDS   opens DIR/pilot.spt from the menu; ROUNDS times types a
//                                      message (a change), and times the frames until its copy
//                                      is on disk
#include <QApplication>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frame/system_manager.h"
#include "bench/common/frame_report.h"
#include "editor/recovery_writer.h"
#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "platform/headless_modal_host.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/testing/qt_test_driver.h"
#include "resources/control_ids.h"
#include "tests/common/test_files.h"

namespace {

using bench::Steady;

// The system clock, running the bench's step at the start of every frame (as a queued window
// event, so it runs in the loop as the user's input would).
class FrameClock : public Clock {
 public:
  uint32_t Milliseconds() override {
    if (reads_++ % 2 == 0) {
      starts.push_back(Steady::now());
      if (step) QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    }
    return SystemClock().Milliseconds();
  }
  void Sleep(uint32_t ms) override { SystemClock().Sleep(ms); }
  std::vector<Steady::time_point> starts;
  std::function<void()> step;

 private:
  uint64_t reads_ = 0;
};

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Periods {
  std::vector<double> ms;
  void Add(const std::vector<Steady::time_point>& starts, size_t first, size_t last) {
    for (size_t i = first + 1; i <= last && i < starts.size(); ++i)
      ms.push_back(Ms(starts[i] - starts[i - 1]));
  }
  double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double P99() {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: bench_recovery_frames DIR ROUNDS\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int rounds = std::atoi(argv[2]);
  QApplication application(argc, argv);
  // The copies go to a state folder of the bench's own.
  const fixtures::TempDir state;
  qputenv("XDG_STATE_HOME", state.path().c_str());
  QtWindowSystem windows;
  SetCurrentWindowSystem(&windows);
  HeadlessModalHost modal;
  SetModalHost(&modal);
  FrameClock clock;
  SystemManager::Instance().clock = &clock;
  PilotEditor& editor = PilotEditor::Instance();

  constexpr int kIdleFirst = 60, kIdleFrames = 300;
  Periods idle, writing;
  std::vector<double> writeMs;
  int frame = 0, round = 0;
  size_t writeFirst = 0;
  uint64_t writesBefore = 0;
  Steady::time_point writeStart;
  bool failed = false;
  enum class Stage { Open, Idle, Edit, Writing, Done } stage = Stage::Open;
  clock.step = [&] {
    ++frame;
    Dialog& dialog = *editor.dialog;
    switch (stage) {
      case Stage::Open:
        if (frame < 10) return;
        modal.openAnswers.push_back(OpenFileChoice{*cp932::FromNativePath(dir), {"pilot.spt"}});
        qt_test_driver::ChooseMenuItem(dialog, ids::kMenuOpen);
        if (!editor.recovery || !editor.pictures[49].sprite.texture) {
          std::fprintf(stderr, "the pilot did not open whole, or no recovery copy is kept\n");
          failed = true;
          dialog.Destroy();
          return;
        }
        editor.recovery->SetDelay(std::chrono::milliseconds(0));
        qt_test_driver::SelectListLine(dialog, ids::kAnimationList, 0);
        stage = Stage::Idle;
        return;
      case Stage::Idle:
        if (frame == kIdleFirst + kIdleFrames) {
          idle.Add(clock.starts, kIdleFirst - 1, clock.starts.size() - 1);
          stage = Stage::Edit;
        }
        return;
      case Stage::Edit:
        writesBefore = editor.recovery->Writes();
        qt_test_driver::ReplaceTextByTyping(dialog, ids::kMessage, "m" + std::to_string(round));
        writeStart = Steady::now();
        writeFirst = clock.starts.size() - 1;
        stage = Stage::Writing;
        return;
      case Stage::Writing:
        if (editor.recovery->Writes() == writesBefore) return;
        writeMs.push_back(Ms(Steady::now() - writeStart));
        writing.Add(clock.starts, writeFirst, clock.starts.size() - 1);
        stage = ++round < rounds ? Stage::Edit : Stage::Done;
        return;
      case Stage::Done:
        // Saved state of nothing: the end asks, and the copy goes with a yes.
        modal.messageAnswers.push_back(MbResult::Yes);
        stage = Stage::Open;
        clock.step = nullptr;
        dialog.PostClose();
        return;
    }
  };
  const int code = RunEditor(windows);
  SetModalHost(nullptr);
  if (failed || code != 0 || writeMs.empty()) return 1;
  std::sort(writeMs.begin(), writeMs.end());
  const double idleMax = idle.Max(), writingMax = writing.Max();
  std::printf(
      "recovery_write_time: median %.0f ms, max %.0f ms (target: none; %zu writes of the full "
      "pilot, flushed, from the change until on disk)\n",
      writeMs[writeMs.size() / 2], writeMs.back(), writeMs.size());
  std::printf(
      "recovery_frames_while_writing: p99 %.2f ms, max %.2f ms over %zu frames (target: max <= "
      "%u + 16 ms: no frame delayed by more than 16 ms)\n",
      writing.P99(), writingMax, writing.ms.size(), SystemManager::kFrameMilliseconds);
  std::printf(
      "recovery_frames_idle: p99 %.2f ms, max %.2f ms over %zu frames (target: none; the same "
      "editor, the same pilot, nothing written)\n",
      idle.P99(), idleMax, idle.ms.size());
  return 0;
}
