#!/usr/bin/env bash
# The video export figure: pilot-tool render of the sample pilot's Animation0 to WebM, timed as
# a whole process (start-up, open, drawing, mixing, encoding, writing), against the length of
# the video it makes. The median of 7 runs.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
python3 - "$build/tools/pilot-tool" "$root/examples/sample/Hikari/pilot.spt" "$out" <<'PY'
import os, resource, statistics, subprocess, sys, time
tool, script, out = sys.argv[1:4]
# Animation0 of the sample: steps of 30, 40 and 30 frames of 16 ms.
length = (30 + 40 + 30) * 0.016
walls, cpus = [], []
for i in range(7):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run([tool, "render", script, "--animation", "0", "-o", f"{out}/a{i}.webm"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    walls.append(time.perf_counter() - start)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
wall, cpu = statistics.median(walls), statistics.median(cpus)
load = os.getloadavg()[0]
print(f"tool_webm_export_speed: {length / wall:.2f} x real time (target: >= 2 x; "
      f"{length:.2f} s of video in {wall:.2f} s wall, {cpu:.2f} s CPU, "
      f"{length / cpu:.1f} x on CPU time; load average {load:.1f})")
PY
