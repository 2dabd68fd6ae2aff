// pilot_folder_bench PILOT_DIR WORK_DIR [benchmark flags]:
//   BM_SavePilot: SavePilot of the pilot opened from PILOT_DIR, each time into a fresh parent
//     folder, as `cp -r` copies into a fresh destination.
//   BM_SavePilotOver: the same over its earlier save there.
//   BM_OpenPilotData: OpenPilot without a graphics or sound device, so pictures and clips are
//     not decoded: what the pilot data itself costs (file bytes, script, texts).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pilot/pilot_editor.h"
#include "pilot/pilot_folder.h"
#include "platform/headless_modal_host.h"

namespace {

std::string g_pilot;
std::string g_work;

// Saves of the open pilot, each into a new parent folder; over: onto the pilot's earlier save
// there (every file is looked at as a rename over it needs, goes to a backup name first, and
// the backups go at the end).
void SaveRounds(benchmark::State& state, const std::string& prefix, bool over) {
  OpenPilot(g_pilot + "/pilot.spt");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string parent = g_work + "/" + prefix + std::to_string(round++);
    std::filesystem::create_directories(parent);
    if (over && !SavePilot(parent).Succeeded()) state.SkipWithError("the first save failed");
    state.ResumeTiming();
    SaveResult result = SavePilot(parent);
    state.PauseTiming();
    if (!result.Succeeded()) state.SkipWithError("the save failed");
    std::filesystem::current_path(g_work);
    std::filesystem::remove_all(parent);
    state.ResumeTiming();
  }
}

void BM_SavePilot(benchmark::State& state) { SaveRounds(state, "save", false); }
BENCHMARK(BM_SavePilot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePilotOver(benchmark::State& state) { SaveRounds(state, "over", true); }
BENCHMARK(BM_SavePilotOver)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenPilotData(benchmark::State& state) {
  for (auto _ : state) {
    OpenResult opened = OpenPilot(g_pilot + "/pilot.spt");
    if (!opened.scriptRead) state.SkipWithError("the open failed");
  }
}
BENCHMARK(BM_OpenPilotData)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: pilot_folder_bench PILOT_DIR WORK_DIR [benchmark flags]\n");
    return 2;
  }
  g_pilot = std::filesystem::absolute(argv[1]).string();
  g_work = std::filesystem::absolute(argv[2]).string();
  HeadlessModalHost host;
  ScopedModalHost guard(&host);
  PilotEditor& editor = PilotEditor::Instance();
  editor.CreatePictureSlots(PilotEditor::kSlotCount);
  editor.CreateSoundSlots(PilotEditor::kSlotCount);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
