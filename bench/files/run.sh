#!/usr/bin/env bash
# Opening a script that names 2,000 pictures in another letter case than the disk, with
# `pilot-tool dump`, in a pilot folder whose pic/ holds 100,000 files against the same script
# in a pilot folder with an empty pic/: whole-process times, medians of runs interleaved.
# Target: at most 2 x. Usage: bench/files/run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../common/build_missing.sh"
build_missing "$build" pilot-tool
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/lookup.py" "$build/tools/pilot-tool" "$work"
