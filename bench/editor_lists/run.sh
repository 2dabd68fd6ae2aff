#!/usr/bin/env bash
# The editor (real dialog, offscreen) showing animations of 32,000 and 100,000 steps, and
# opening a 50 MB script of 2.7 million steps against `pilot-tool dump` of the same script.
# Usage: bench/editor_lists/run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../common/build_missing.sh"
build_missing "$build" pilot-tool bench_editor_lists
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_script.py" "$work/pilot.spt"
QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null python3 "$here/measure.py" "$build" "$work"
