#!/usr/bin/env bash
# Opening a full pilot (50 PNG pictures of 640 x 480, 50 clips of 3 s stereo 44.1 kHz) with
# `pilot-tool dump` against the bare serial decoding of the same files, whole-process times; and
# SavePilot of that pilot (flushed to disk) against `cp -r` of the same folder followed by
# `sync` of the copied files and folders. Medians, runs interleaved.
# Usage: bench/pilot/run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../common/build_missing.sh"
build_missing "$build" pilot-tool pilot_make_pilot pilot_bare_decode pilot_folder_bench \
  bench_picture_decode
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/pilot/pilot_make_pilot" "$work/pilot"
QT_QPA_PLATFORM=offscreen python3 "$here/measure.py" "$build" "$work"
# The decoder alone: every picture of the pilot decoded as the open decodes it, on one thread.
"$build/bench/graphics/bench_picture_decode" "$work/pilot" 7 |
  sed -E 's/^picture_decode: .* median ([0-9.]+) ms.*/pilot_picture_decode_median: \1 ms (target: none)/'
