#!/usr/bin/env bash
# The full benchmark pilot (50 PNG pictures of 640 x 480, 50 clips of 3 s stereo 44.1 kHz) open
# in the real editor (offscreen; software graphics device, OpenAL null back end): the frames of
# the window while the recovery copy is written on its worker, against the same editor idle.
# Usage: bench/recovery/run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../common/build_missing.sh"
build_missing "$build" pilot_make_pilot bench_recovery_frames
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/pilot/pilot_make_pilot" "$work/pilot"
QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null \
  "$build/bench/recovery/bench_recovery_frames" "$work/pilot" 10 2>/dev/null
