#!/usr/bin/env bash
# Decoding a 60-second stereo 44.1 kHz clip: DecodeOggFile (bench/sound/decode_ogg) against
# `oggdec -R` on the same file, whole-process times, median of 9 runs each, interleaved;
# peak memory above the process's own baseline.
# Usage: bench/sound/run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
tool="$build/bench/sound/decode_ogg"
[ -x "$tool" ] || cmake --build "$build" --target decode_ogg >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_clip.py" "$work/clip.raw"
oggenc -Q -r -B 16 -C 2 -R 44100 -q 4 -o "$work/clip.ogg" "$work/clip.raw"
python3 "$here/measure.py" "$tool" "$work"
