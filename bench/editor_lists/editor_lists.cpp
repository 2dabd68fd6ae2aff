// The real editor dialog (offscreen) over its real devices (the software graphics device,
// OpenAL Soft with whatever back end the environment chooses), timed on what grows with the
// size of a pilot's animations:
//   bench_editor_lists show STEPS RUNS   selecting an animation of STEPS steps until its step
//                                        list is painted, RUNS times
//   bench_editor_lists open SCRIPT RUNS  the open command on SCRIPT (a pilot.spt), from the
//                                        menu until the lists are painted, RUNS times
// Prints one time in seconds per run, one a line.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/common/editor_bench.h"
#include "editor/main_dialog.h"
#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "platform/qt/testing/qt_test_driver.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: bench_editor_lists show STEPS RUNS\n"
               "       bench_editor_lists open SCRIPT RUNS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string mode = argv[1];
  const int runs = std::atoi(argv[3]);
  if ((mode != "show" && mode != "open") || runs < 1) return Usage();

  QApplication application(argc, argv);
  EditorBench bench;
  if (!bench.Start()) return 1;
  PilotEditor& editor = PilotEditor::Instance();
  HeadlessModalHost& modal = bench.modal();
  Dialog* dialog = &bench.dialog();

  if (mode == "show") {
    const long steps = std::atol(argv[2]);
    for (long i = 1; i < steps; ++i) editor.pilot.animations[0].Append(AnimationStep{});
    for (int run = 0; run < runs; ++run) {
      qt_test_driver::SelectListLine(*dialog, ids::kAnimationList, 1);  // one step
      Settle();
      double seconds = Seconds([&] {
        qt_test_driver::SelectListLine(*dialog, ids::kAnimationList, 0);
        Settle();
      });
      if (editor.stepList.GetCount() != steps) {
        std::fprintf(stderr, "the step list shows %d lines instead of %ld\n",
                     editor.stepList.GetCount(), steps);
        return 1;
      }
      std::printf("%.6f\n", seconds);
    }
  } else {
    const std::string script = argv[2];
    const size_t slash = script.rfind('/');
    auto folder = cp932::FromNativePath(slash == std::string::npos ? "." : script.substr(0, slash));
    auto name = cp932::FromNativePath(script.substr(slash == std::string::npos ? 0 : slash + 1));
    if (!folder || !name) return Usage();
    for (int run = 0; run < runs; ++run) {
      modal.openAnswers.push_back(OpenFileChoice{*folder, {*name}});
      double seconds = Seconds([&] {
        qt_test_driver::ChooseMenuItem(*dialog, ids::kMenuOpen);
        Settle();
      });
      size_t held = 0;
      for (const StepSequence& animation : editor.pilot.animations) held += animation.size();
      if (held < 2) {
        std::fprintf(stderr, "the open read no steps\n");
        return 1;
      }
      std::printf("%.6f\n", seconds);
    }
  }
  std::fflush(stdout);
  return 0;
}
