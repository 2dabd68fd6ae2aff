"""Runs bench_undo on the full pilot and prints the figures.

Usage: measure.py BUILD_DIR WORK_DIR (WORK_DIR/pilot: the full pilot, WORK_DIR/warm: a pilot of
one picture and one clip)."""
import os
import statistics
import subprocess
import sys

EDITS = 1000
build, work = sys.argv[1], sys.argv[2]
bench = os.path.join(build, "bench", "undo", "bench_undo")
output = subprocess.check_output(
    [bench, os.path.join(work, "pilot"), os.path.join(work, "warm"), str(EDITS)],
    stderr=subprocess.DEVNULL, text=True)
found = {}
for line in output.splitlines():
    name, value = line.split()
    found.setdefault(name, []).append(float(value))

base, pilot, history = (found[name][0] / 1e6 for name in ("base", "pilot", "history"))
print(f"undo_history_memory: {(history - base) / (pilot - base):.3f} x (target: <= 1.1; "
      f"{history - base:.1f} MB with {EDITS} steps of history against {pilot - base:.1f} MB "
      f"for the pilot alone)")
for name in ("undo", "redo"):
    times = sorted(t * 1000 for t in found[name])
    handled = statistics.median(t * 1000 for t in found[name + "_handled"])
    print(f"undo_step_{name}: median {statistics.median(times):.2f} ms, p99 "
          f"{times[len(times) * 99 // 100]:.2f} ms, max {times[-1]:.2f} ms (target: each <= 16 ms; "
          f"{len(times)} steps, each until painted; before the paint {handled:.2f} ms median)")
for name in ("undo_fill", "redo_fill"):
    times = [t * 1000 for t in found[name]]
    print(f"undo_{name}: median {statistics.median(times):.1f} ms (target: none; a picture slot "
          f"and a voice slot refilled, their texture and buffers made again from the shared "
          f"bytes)")
