#!/usr/bin/env bash
# Frame pacing of the real loop with an empty tick (offscreen window system).
set -euo pipefail
build="$1"
QT_QPA_PLATFORM=offscreen "$build/bench/frame/bench_frame_pacing" 700
