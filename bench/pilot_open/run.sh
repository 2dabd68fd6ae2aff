#!/usr/bin/env bash
# Opening a full pilot (50 PNG pictures of 640 x 480, 50 clips of 3 s stereo 44.1 kHz) in the
# editor (real dialog, offscreen; software graphics device, OpenAL null back end), from the
# menu until painted, against the bare serial decoding of the same files in the same process,
# runs interleaved, medians; and the open's peak memory against what the opened pilot keeps.
# Usage: bench/pilot_open/run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../common/build_missing.sh"
source "$here/../common/full_pilot.sh"
build_missing "$build" pilot_make_pilot bench_pilot_open
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make_full_pilot "$build" "$work"
QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null python3 "$here/measure.py" "$build" "$work"
