#!/usr/bin/env bash
# The full benchmark pilot (50 PNG pictures of 640 x 480, 50 clips of 3 s stereo 44.1 kHz) open
# in the editor (real dialog, offscreen; software graphics device, OpenAL null back end), then
# 1,000 edits through the window: the memory of their history against the pilot's own, and
# each step undone and redone until painted.
# Usage: bench/undo/run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../common/build_missing.sh"
source "$here/../common/full_pilot.sh"
build_missing "$build" pilot_make_pilot bench_undo
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make_full_pilot "$build" "$work"
QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null python3 "$here/measure.py" "$build" "$work"
