"""Times opening a full pilot in the editor against the bare serial decoding of its files, and
measures the open's peak memory against what the opened pilot keeps; prints the figures.

Usage: measure.py BUILD_DIR WORK_DIR (WORK_DIR/pilot: the full pilot, WORK_DIR/warm: a pilot
of one picture and one clip)."""
import os
import statistics
import subprocess
import sys

RUNS = 7
build, work = sys.argv[1], sys.argv[2]
bench = os.path.join(build, "bench", "pilot_open", "bench_pilot_open")


def values(*arguments):
    """The program's "name value" lines, as name: [values]."""
    output = subprocess.check_output([bench, *arguments], stderr=subprocess.DEVNULL, text=True)
    found = {}
    for line in output.splitlines():
        name, value = line.split()
        found.setdefault(name, []).append(value)
    return found


times = values("ratio", os.path.join(work, "pilot"), str(RUNS))
open_s = statistics.median(float(v) for v in times["open"])
bare_s = statistics.median(float(v) for v in times["bare"])
print(f"pilot_open_editor: {open_s * 1000:.0f} ms "
      f"(target: <= {0.6 * bare_s * 1000:.0f} ms, 0.6 x bare serial decoding)")
print(f"pilot_open_editor_bare_serial: {bare_s * 1000:.0f} ms (target: reference)")
print(f"pilot_open_ratio: {open_s / bare_s:.3f} x (target: <= 0.6)")
split_s = statistics.median(float(v) for v in times["bare_split"])
print(f"pilot_open_bare_split_ratio: {split_s / bare_s:.3f} x (target: none; the bare decoding "
      f"split over every core against serial, {split_s * 1000:.0f} ms: the bound of any "
      f"parallel open on this machine)")
print(f"pilot_open_split_bound_ratio: {open_s / split_s:.3f} x (target: <= 1.1; the editor's "
      f"open against that bound, medians)")
first_s = float(times["first"][0])
print(f"pilot_open_first_ratio: {first_s / open_s:.3f} x (target: <= 1.1; the process's first "
      f"open, {first_s * 1000:.0f} ms, against the median of the later ones)")


def threads(kind, who):
    """CPU seconds (of them in the kernel) and page faults of one kind of open, medians."""
    median = lambda name: statistics.median(float(v) for v in times[f"{kind}_{who}_{name}"])
    return f"{median('cpu'):.3f} s ({median('system'):.2f} s kernel, {median('faults'):.0f} faults)"


for who, what in (("main", "the main thread"), ("others", "every other thread")):
    print(f"pilot_open_{who}_thread_cpu: first {threads('first', who)}, later {threads('open', who)} "
          f"(target: none; {what} during the open: where the first open's extra goes)")

memory = values("memory", os.path.join(work, "pilot"), os.path.join(work, "warm"))
base, peak, after = (int(memory[name][0]) / 1e6 for name in ("base", "peak", "after"))
note = "" if memory["peak_reset"][0] == "yes" else \
    "; peak not reset (clear_refs 5 refused): the whole process's peak"
print(f"pilot_open_peak_memory: {(peak - base) / (after - base):.3f} x (target: <= 1.1; "
      f"peak {peak - base:.1f} MB over the base against {after - base:.1f} MB kept{note})")
print(f"pilot_open_memory_base_peak_after: {base:.1f} / {peak:.1f} / {after:.1f} MB "
      f"(target: none; resident sizes)")
