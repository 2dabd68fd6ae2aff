"""Times opening and saving a full pilot against their references and prints the figures.

Usage: measure.py BUILD_DIR WORK_DIR (WORK_DIR/pilot holds the pilot folder)."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

RUNS = 7
build, work = sys.argv[1], sys.argv[2]
pilot = os.path.join(work, "pilot")
tool = os.path.join(build, "tools", "pilot-tool")
bare = os.path.join(build, "bench", "pilot", "pilot_bare_decode")
folder_bench = os.path.join(build, "bench", "pilot", "pilot_folder_bench")


def run(command):
    """Wall time in seconds of one whole process."""
    start = time.perf_counter()
    status = subprocess.call(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} failed with status {status}")
    return elapsed


# The dump must really hold the whole pilot, or the timing means nothing.
dump = json.loads(subprocess.check_output([tool, "dump", os.path.join(pilot, "pilot.spt")],
                                          stderr=subprocess.DEVNULL))
loaded = sum(1 for p in dump["pictures"] if p["width"] == 640 and p["height"] == 480)
decoded = sum(1 for s in dump["sounds"] if s["pcmBytes"] > 0)
if loaded != 50 or decoded != 50:
    sys.exit(f"pilot-tool dump held {loaded} pictures and {decoded} clips instead of 50 and 50")

opens, bares, copies, synced_copies = [], [], [], []
run([bare, pilot])  # warm the page cache for both sides
for i in range(RUNS):
    pair = [("open", [tool, "dump", os.path.join(pilot, "pilot.spt")]), ("bare", [bare, pilot])]
    for name, command in pair if i % 2 == 0 else reversed(pair):
        (opens if name == "open" else bares).append(run(command))
    # The reference for a save that reaches the disk: cp -r, then sync of what it copied.
    target = os.path.join(work, f"copy{i}")
    copied = run(["cp", "-r", pilot, target])
    paths = [os.path.join(root, name) for root, folders, files in os.walk(target)
             for name in files + folders] + [target]
    synced = run(["sync", *paths])
    copies.append(copied)
    synced_copies.append(copied + synced)
    shutil.rmtree(target)

saves_dir = os.path.join(work, "saves")
os.makedirs(saves_dir)
report = json.loads(subprocess.check_output(
    [folder_bench, pilot, saves_dir, f"--benchmark_repetitions={RUNS}", "--benchmark_format=json"]))


def repetitions(name):
    """Seconds per iteration of each repetition of one benchmark."""
    return [b["real_time"] / 1000.0 for b in report["benchmarks"]
            if b.get("run_type") == "iteration" and b["run_name"] == name]


saves = repetitions("BM_SavePilot/real_time")
saves_over = repetitions("BM_SavePilotOver/real_time")
data = repetitions("BM_OpenPilotData/real_time")

open_s, bare_s = statistics.median(opens), statistics.median(bares)
save_s, copy_s = statistics.median(saves), statistics.median(copies)
synced_copy_s = statistics.median(synced_copies)
print(f"pilot_open_dump: {open_s * 1000:.0f} ms "
      f"(target: <= {0.6 * bare_s * 1000:.0f} ms, 0.6 x bare serial decoding)")
print(f"pilot_open_dump_bare_serial: {bare_s * 1000:.0f} ms (target: reference)")
print(f"pilot_open_dump_ratio: {open_s / bare_s:.3f} x (target: <= 0.6)")
print(f"pilot_open_data_only: {statistics.median(data) * 1000:.1f} ms "
      f"(target: none; OpenPilot without devices: file bytes, script, texts)")
print(f"pilot_save: {save_s * 1000:.1f} ms "
      f"(target: <= {1.5 * synced_copy_s * 1000:.1f} ms, 1.5 x cp -r and sync)")
print(f"pilot_save_cp_r_sync: {synced_copy_s * 1000:.1f} ms (target: reference)")
print(f"pilot_save_ratio: {save_s / synced_copy_s:.3f} x (target: <= 1.5)")
print(f"pilot_save_cp_r_alone: {copy_s * 1000:.1f} ms (target: none; cp -r without sync)")
save_over_s = statistics.median(saves_over)
print(f"pilot_save_over: {save_over_s * 1000:.1f} ms "
      f"(target: none; over the earlier save: backups, the look for held files)")
print(f"pilot_save_over_ratio: {save_over_s / save_s:.3f} x the save into a fresh folder "
      f"(target: none)")
