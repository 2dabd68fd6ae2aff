#!/usr/bin/env bash
# The real editor under Xvfb with the sample pilot open: idle, then playing a long animation.
# OpenAL Soft's null back end stands in for a sound card, so voices are mixed as they play.
set -euo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
display=":$((50 + RANDOM % 200))"
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY="$display" ALSOFT_DRIVERS=null "$build/bench/editor/bench_editor_frames" \
  "$root/examples/sample/Hikari" 2>/dev/null
