"""Times the editor's step list and open against their targets and prints the figures.

Usage: measure.py BUILD_DIR WORK_DIR (WORK_DIR/pilot.spt is the long script)."""
import os
import statistics
import subprocess
import sys
import time

RUNS = 7
build, work = sys.argv[1], sys.argv[2]
script = os.path.join(work, "pilot.spt")
tool = os.path.join(build, "tools", "pilot-tool")
editor = os.path.join(build, "bench", "editor_lists", "bench_editor_lists")


def editor_runs(*arguments):
    """Seconds of each run the editor bench reports."""
    output = subprocess.check_output([editor, *arguments], stderr=subprocess.DEVNULL, text=True)
    return [float(line) for line in output.split()]


def dump():
    """Wall time in seconds of one whole `pilot-tool dump`."""
    start = time.perf_counter()
    status = subprocess.call([tool, "dump", script], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"pilot-tool dump failed with status {status}")
    return elapsed


show32k = statistics.median(editor_runs("show", "32000", str(RUNS)))
show100k = statistics.median(editor_runs("show", "100000", str(RUNS)))
dump()  # warm the page cache
dumps, opens = [], []
for _ in range(RUNS):
    dumps.append(dump())
    opens.extend(editor_runs("open", script, "1"))
open_s, dump_s = statistics.median(opens), statistics.median(dumps)
size_mb = os.path.getsize(script) / 1e6
print(f"editor_show_animation_32k: {show32k * 1000:.0f} ms (target: <= 200 ms)")
print(f"editor_show_animation_100k: {show100k * 1000:.0f} ms (target: well under 1000 ms)")
print(f"editor_open_long_script: {open_s * 1000:.0f} ms "
      f"(target: <= {3 * dump_s * 1000:.0f} ms, 3 x pilot-tool dump; {size_mb:.0f} MB, 2.7 million steps)")
print(f"editor_open_long_script_dump: {dump_s * 1000:.0f} ms (target: reference)")
print(f"editor_open_long_script_ratio: {open_s / dump_s:.3f} x (target: <= 3)")
