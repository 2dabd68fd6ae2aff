#!/usr/bin/env bash
# Memory of a hostile pilot: 50 voice slots, each a copy of one ten-minute silent 44.1 kHz
# stereo clip (about 60 KB of Ogg Vorbis, 106 MB of PCM: the 50 would decode to five times the
# pilot's 1 GiB sound budget). The peak resident size (max RSS) of the editor opening it (the
# real dialog offscreen, OpenAL Soft's null back end), of `pilot-tool render` of its Animation0
# to WebM, and of `pilot-tool dump` and `check`, each against the budget.
# Usage: bench/memory/run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../common/build_missing.sh"
build_missing "$build" pilot-tool memory_make_pilot bench_memory_editor
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/memory/memory_make_pilot" "$work/pilot" >/dev/null
QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null python3 "$here/measure.py" "$build" "$work"
