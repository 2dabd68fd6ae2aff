// Opening a full pilot in the real editor dialog (offscreen) over its real devices (the
// software graphics device, OpenAL Soft with whatever back end the environment chooses):
//   bench_pilot_open ratio DIR RUNS       the menu's open command on DIR/pilot.spt until
//                                         painted, interleaved with the bare serial decoding
//                                         of DIR's files in the same process, RUNS times each,
//                                         and that decoding split over the cores; prints
//                                         "open", "bare" and "bare_split" SECONDS lines, after
//                                         a "first" line: the process's first open of DIR
//   bench_pilot_open memory DIR WARM_DIR  after opening WARM_DIR (a small pilot: plugins and
//                                         devices loaded), the open of DIR; prints "base",
//                                         "peak" and "after" resident bytes, and "peak_reset
//                                         yes|no" (whether the peak could be reset first)
// Every open must leave all 50 picture slots with a texture and all 50 sound slots with
// buffers, or the program fails.
#include <malloc.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/common/bare_decoding.h"
#include "bench/common/editor_bench.h"
#include "bench/common/thread_times.h"
#include "editor/main_dialog.h"
#include "pilot/pilot_editor.h"
#include "platform/cp932.h"
#include "platform/qt/testing/qt_test_driver.h"

namespace {

// Linux >= 4.0: "5" sets the peak resident size back to the present one.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good() && StatusBytes("VmHWM") <= StatusBytes("VmRSS") + (1 << 20);
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_pilot_open ratio DIR RUNS\n"
               "       bench_pilot_open memory DIR WARM_DIR\n");
  return 2;
}

class Bench : public EditorBench {
 public:
  // The open command from the menu until painted, on an empty editor as at start-up; false
  // (after a message) when the slots do not hold the pilot's pictures and clips.
  bool Open(const std::filesystem::path& dir, int pictures, int clips, double* seconds) {
    PilotEditor& editor = PilotEditor::Instance();
    editor.ClearPilot();
    editor.MarkUnchanged();
    Settle();
    auto folder = cp932::FromNativePath(dir.string());
    if (!folder) return false;
    modal_.openAnswers.push_back(OpenFileChoice{*folder, {"pilot.spt"}});
    const auto before = ThreadTimes();
    double taken = Seconds([&] {
      qt_test_driver::ChooseMenuItem(*dialog_, ids::kMenuOpen);
      Settle();
    });
    split = SplitBetween(before, ThreadTimes());
    if (seconds) *seconds = taken;
    int textures = 0, voices = 0;
    for (int i = 0; i < editor.pictureCount; ++i)
      textures += editor.pictures[i].sprite.texture != nullptr;
    for (int i = 0; i < editor.soundCount; ++i)
      voices += editor.sounds[i].voice.buffers.Count() > 0;
    if (textures != pictures || voices != clips) {
      std::fprintf(stderr, "the open of %s left %d textures and %d voices instead of %d and %d\n",
                   dir.c_str(), textures, voices, pictures, clips);
      return false;
    }
    return true;
  }

  ThreadSplit split;  // of the last open
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string mode = argv[1];
  if (mode != "ratio" && mode != "memory") return Usage();
  // The open makes the pilot's folder current: every path must stand on its own.
  const std::filesystem::path dir = std::filesystem::absolute(argv[2]);
  QApplication application(argc, argv);
  Bench bench;
  if (!bench.Start()) return 1;
  const int full = PilotEditor::kSlotCount;

  if (mode == "ratio") {
    const int runs = std::atoi(argv[3]);
    if (runs < 1) return Usage();
    // One untimed round first: plugins, devices and the page cache.
    for (int run = -1; run < runs; ++run) {
      double open = 0;
      std::optional<BareDecoded> bare;
      auto timeBare = [&] { return Seconds([&] { bare = DecodeFolderSerially(dir); }); };
      double bareSeconds = 0;
      if (run % 2 == 0) bareSeconds = timeBare();
      if (!bench.Open(dir, full, full, &open)) return 1;
      if (run % 2 != 0) bareSeconds = timeBare();
      if (!bare || bare->pictures != full || bare->clips != full) {
        std::fprintf(stderr, "the bare decoding did not decode %d pictures and %d clips\n", full,
                     full);
        return 1;
      }
      // The same decoding split over the cores: what this machine allows any parallel open.
      const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
      std::optional<BareDecoded> split;
      const double splitSeconds = Seconds([&] { split = DecodeFolderOnThreads(dir, cores); });
      if (!split || split->pictures != full || split->clips != full) {
        std::fprintf(stderr, "the split bare decoding did not decode every file\n");
        return 1;
      }
      const char* kind = run >= 0 ? "open" : "first";
      if (run >= 0) {
        std::printf("open %.6f\nbare %.6f\nbare_split %.6f\n", open, bareSeconds, splitSeconds);
      } else {
        std::printf("first %.6f\n", open);
      }
      // Where the open's time went: the main thread's and the other threads' CPU seconds and
      // minor page faults.
      const auto print = [kind](const char* threads, const ThreadTime& time) {
        std::printf("%s_%s_cpu %.6f\n%s_%s_system %.6f\n%s_%s_faults %llu\n", kind, threads,
                    time.cpuNs / 1e9, kind, threads, time.systemNs / 1e9, kind, threads,
                    static_cast<unsigned long long>(time.faults));
      };
      print("main", bench.split.main);
      print("others", bench.split.others);
    }
  } else {
    if (!bench.Open(std::filesystem::absolute(argv[3]), 1, 1, nullptr)) return 1;
    PilotEditor::Instance().ClearPilot();
    PilotEditor::Instance().MarkUnchanged();
    Settle();
    malloc_trim(0);
    const uint64_t base = StatusBytes("VmRSS");
    const bool reset = ResetPeak();
    if (!bench.Open(dir, full, full, nullptr)) return 1;
    const uint64_t peak = StatusBytes("VmHWM");
    malloc_trim(0);
    const uint64_t after = StatusBytes("VmRSS");
    std::printf("base %llu\npeak %llu\nafter %llu\npeak_reset %s\n",
                static_cast<unsigned long long>(base), static_cast<unsigned long long>(peak),
                static_cast<unsigned long long>(after), reset ? "yes" : "no");
  }
  std::fflush(stdout);
  return 0;
}
