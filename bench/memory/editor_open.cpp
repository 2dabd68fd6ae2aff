// bench_memory_editor DIR: the editor as it runs (the real dialog offscreen, the software
// graphics device, OpenAL Soft with the back end the environment chooses) opens DIR/pilot.spt
// from the menu until painted, once, in a fresh process. Prints one "name value" line each:
//   base      resident bytes before the open (the editor started, nothing open)
//   peak      the process's peak resident bytes (VmHWM: its max RSS, start-up included)
//   after     resident bytes once the open is over
//   loaded    sound slots that play (buffers made)
//   refused   sound slots that hold their file but no buffers
//   messages  message boxes shown with the text of a refused sound buffer
//   held      bytes the pilot's clips hold of its sound budget afterwards
//   budget    the budget's limit in bytes
//   seconds   the open's wall time
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/editor_bench.h"
#include "editor/main_dialog.h"
#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "platform/qt/testing/qt_test_driver.h"
#include "resources/texts.h"
#include "sound/sound_budget.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_memory_editor DIR\n");
    return 2;
  }
  // The open makes the pilot's folder current: the path must stand on its own.
  const auto folder = cp932::FromNativePath(std::filesystem::absolute(argv[1]).string());
  if (!folder) return 2;
  QApplication application(argc, argv);
  EditorBench bench;
  if (!bench.Start()) return 1;
  PilotEditor& editor = PilotEditor::Instance();
  HeadlessModalHost& modal = bench.modal();

  const uint64_t base = StatusBytes("VmRSS");
  modal.openAnswers.push_back(OpenFileChoice{*folder, {"pilot.spt"}});
  const double seconds = Seconds([&] {
    qt_test_driver::ChooseMenuItem(bench.dialog(), ids::kMenuOpen);
    Settle();
  });
  const uint64_t peak = StatusBytes("VmHWM");
  const uint64_t after = StatusBytes("VmRSS");
  int loaded = 0, refused = 0, messages = 0;
  for (int i = 0; i < editor.soundCount; ++i) {
    SoundEntry& entry = editor.sounds[i];
    if (entry.voice.buffers.Count() > 0) {
      ++loaded;
    } else if (entry.HoldsFile()) {
      ++refused;
    }
  }
  for (const auto& shown : modal.messages) messages += shown.text == texts::T().dsSecondaryFailed;
  std::printf("base %llu\npeak %llu\nafter %llu\nloaded %d\nrefused %d\nmessages %d\n",
              static_cast<unsigned long long>(base), static_cast<unsigned long long>(peak),
              static_cast<unsigned long long>(after), loaded, refused, messages);
  std::printf("held %llu\nbudget %llu\nseconds %.3f\n",
              static_cast<unsigned long long>(SoundBudget::Pilot().Used()),
              static_cast<unsigned long long>(SoundBudget::Pilot().Limit()), seconds);
  std::fflush(stdout);
  return 0;
}
