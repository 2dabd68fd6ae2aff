#!/usr/bin/env bash
# pilot-tool.exe dump of the full benchmark pilot under Wine against the Linux pilot-tool dump
# of the same pilot, whole processes (Wine's start included, its server already running),
# runs interleaved, medians of 5. A figure to watch, not a target. Skipped (with a line that
# says so) when the Windows build is not there: bash scripts/build.sh windows pilot-tool.
# Usage: bench/windows_tool/run.sh BUILD_DIR [WINDOWS_BUILD_DIR]
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR [WINDOWS_BUILD_DIR]}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
windows="${2:-$root/build-windows}"
here="$root/bench/windows_tool"
source "$here/../common/build_missing.sh"
source "$here/../common/full_pilot.sh"
exe="$windows/tools/pilot-tool.exe"
if [ ! -f "$exe" ]; then
  echo "windows_tool_dump_wine: skipped (no pilot-tool.exe in $windows)"
  exit 0
fi
build_missing "$build" pilot_make_pilot pilot-tool
prefix="$(bash "$root/scripts/windows_wine.sh" --start)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make_full_pilot "$build" "$work"
WINEPREFIX="$prefix" WINEDEBUG=-all python3 - "$build/tools/pilot-tool" "$exe" \
  "$work/pilot/pilot.spt" <<'PY'
import os, statistics, subprocess, sys, time
linux, exe, script = sys.argv[1:4]
wine = ["wine64" if os.path.exists("/usr/bin/wine64") else "wine"]
def timed(command):
    start = time.perf_counter()
    done = subprocess.run(command + ["dump", script], capture_output=True, check=True)
    return time.perf_counter() - start, done.stdout
times = {"linux": [], "wine": []}
outputs = {}
timed(wine + [exe])  # the first start fills Wine's caches
for _ in range(5):
    for name, command in (("linux", [linux]), ("wine", wine + [exe])):
        seconds, out = timed(command)
        times[name].append(seconds)
        outputs[name] = out
same = "the same dump" if outputs["linux"] == outputs["wine"] else "DUMPS DIFFER"
linux_s, wine_s = statistics.median(times["linux"]), statistics.median(times["wine"])
print(f"windows_tool_dump_wine: {wine_s:.2f} s (no target; Linux pilot-tool {linux_s:.2f} s in "
      f"the same run, {wine_s / linux_s:.2f} x; {same}; load average {os.getloadavg()[0]:.1f})")
PY
