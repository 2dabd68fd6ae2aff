#!/usr/bin/env bash
# The graphics figures: a preview frame on the software device, and texture loading of a
# 640 x 480 PNG and JPEG against plain QImage decoding of the same files, in the same run.
set -euo pipefail
build="$1"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/graphics/bench_graphics" \
  --benchmark_repetitions=12 --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$json" 2>/dev/null
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
median = {b["run_name"]: b["real_time"] * scale[b["time_unit"]]
          for b in runs if b.get("aggregate_name") == "median"}
frame = median["BM_PreviewFrame"]
print(f"graphics_preview_frame_median: {frame:.1f} us (target: <= 320 us, 2 % of 16 ms)")
for kind in ("Png", "Jpeg"):
    load, decode = median[f"BM_LoadTexture{kind}"], median[f"BM_Decode{kind}"]
    print(f"graphics_texture_load_{kind.lower()}_640x480_ratio: {load / decode:.2f} x "
          f"(target: <= 1.3 x; {load / 1000:.2f} ms vs {decode / 1000:.2f} ms)")
PY
