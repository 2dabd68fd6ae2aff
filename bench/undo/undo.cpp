// Undo and redo on a full pilot in the real editor dialog (offscreen; software graphics
// device, OpenAL Soft with whatever back end the environment chooses):
//   bench_undo DIR WARM_DIR EDITS   after opening WARM_DIR (plugins and devices loaded), the
//                                   open of DIR, then EDITS edits through the window, each one
//                                   step of history; prints "base", "pilot" and "history"
//                                   resident bytes (empty editor, pilot open, after the edits),
//                                   then "undo" and "redo" SECONDS lines (each step walked back
//                                   and forth until painted), then "undo_fill" and "redo_fill"
//                                   SECONDS lines: a picture slot and a voice slot refilled,
//                                   whose undo makes the old texture and buffers again from the
//                                   shared bytes
#include <malloc.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/editor_bench.h"
#include "editor/edit_history.h"
#include "editor/main_dialog.h"
#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "platform/qt/testing/qt_test_driver.h"

namespace {

using namespace qt_test_driver;

uint64_t TrimmedResident() {
  Settle();
  malloc_trim(0);
  return StatusBytes("VmRSS");
}

class Bench : public EditorBench {
 public:
  bool Open(const std::filesystem::path& dir) {
    PilotEditor& editor = PilotEditor::Instance();
    auto folder = cp932::FromNativePath(dir.string());
    if (!folder) return false;
    modal_.openAnswers.push_back(OpenFileChoice{*folder, {"pilot.spt"}});
    modal_.messageAnswers.push_back(MbResult::Yes);  // changes may be discarded
    ChooseMenuItem(*dialog_, ids::kMenuOpen);
    Settle();
    return editor.pictures[0].sprite.texture != nullptr;
  }

  // One edit of a kind that cycles: a step added, its picture and its voice (never those of a
  // new step), the message.
  void Edit(int i) {
    switch (i % 4) {
      case 0:
        ClickButton(*dialog_, ids::kAddStep);
        break;
      case 1:
        SelectComboLine(*dialog_, ids::kPictureCombo, 1 + (i / 4) % (PilotEditor::kSlotCount - 1));
        break;
      case 2:
        SelectComboLine(*dialog_, ids::kSoundCombo, 1 + (i / 4) % (PilotEditor::kSlotCount - 1));
        break;
      default:
        ReplaceTextByTyping(*dialog_, ids::kMessage, "m" + std::to_string(i));
        break;
    }
    Settle();
  }

  bool Edits(int count) {
    SelectListLine(*dialog_, ids::kAnimationList, 0);
    SelectListLine(*dialog_, ids::kStepList, 0);
    const size_t start = PilotEditor::Instance().history->StepCount();
    for (int i = 0; i < count; ++i) Edit(i);
    const size_t steps = PilotEditor::Instance().history->StepCount() - start;
    if (steps != static_cast<size_t>(count)) {
      std::fprintf(stderr, "%d edits made %zu steps of history\n", count, steps);
      return false;
    }
    return true;
  }

  // The command's time until painted; handled: the part before the paint.
  double Walk(int command, double* handled = nullptr) {
    const double command_seconds = Seconds([&] { ChooseMenuItem(*dialog_, command); });
    if (handled) *handled = command_seconds;
    return command_seconds + Seconds([] { Settle(); });
  }

  // Slot 0 of both kinds refilled from another slot's file of the pilot.
  bool Refill(const std::filesystem::path& dir) {
    auto pic = cp932::FromNativePath((dir / "pic").string());
    auto ogg = cp932::FromNativePath((dir / "ogg").string());
    if (!pic || !ogg) return false;
    SelectListLine(*dialog_, ids::kPictureList, 0);
    modal_.openAnswers.push_back(OpenFileChoice{*pic, {"picture1.png"}});
    DoubleClickListLine(*dialog_, ids::kPictureList, 0);
    SelectListLine(*dialog_, ids::kSoundList, 0);
    modal_.openAnswers.push_back(OpenFileChoice{*ogg, {"voice1.ogg"}});
    DoubleClickListLine(*dialog_, ids::kSoundList, 0);
    Settle();
    return PilotEditor::Instance().pictures[0].fileName == "picture1.png" &&
           PilotEditor::Instance().sounds[0].fileName == "voice1.ogg";
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[3]) < 1) {
    std::fprintf(stderr, "usage: bench_undo DIR WARM_DIR EDITS\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::absolute(argv[1]);
  const std::filesystem::path warm = std::filesystem::absolute(argv[2]);
  const int edits = std::atoi(argv[3]);
  QApplication application(argc, argv);
  Bench bench;
  if (!bench.Start() || !bench.Open(warm)) return 1;
  PilotEditor::Instance().ClearPilot();
  PilotEditor::Instance().StartHistory();
  const uint64_t base = TrimmedResident();
  if (!bench.Open(dir)) return 1;
  const uint64_t pilot = TrimmedResident();
  if (!bench.Edits(edits)) return 1;
  const uint64_t history = TrimmedResident();
  std::printf("base %llu\npilot %llu\nhistory %llu\n", static_cast<unsigned long long>(base),
              static_cast<unsigned long long>(pilot), static_cast<unsigned long long>(history));

  for (int command : {ids::kMenuUndo, ids::kMenuRedo}) {
    const char* name = command == ids::kMenuUndo ? "undo" : "redo";
    for (int i = 0; i < edits; ++i) {
      double handled = 0;
      const double total = bench.Walk(command, &handled);
      std::printf("%s %.6f\n%s_handled %.6f\n", name, total, name, handled);
    }
  }
  if (!bench.Refill(dir)) return 1;
  for (int round = 0; round < 7; ++round) {
    // Undoing the voice, then the picture; redoing them in turn.
    double undo = bench.Walk(ids::kMenuUndo) + bench.Walk(ids::kMenuUndo);
    double redo = bench.Walk(ids::kMenuRedo) + bench.Walk(ids::kMenuRedo);
    std::printf("undo_fill %.6f\nredo_fill %.6f\n", undo, redo);
  }
  std::fflush(stdout);
  return 0;
}
