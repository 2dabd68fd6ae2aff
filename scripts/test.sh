#!/usr/bin/env bash
# Set-up, checks, build and the whole test suite: the include levels and the formatting, then
# the normal build with warnings as errors and its Debian package (desktop entry, AppStream
# metadata, lintian), then the same tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# then under ThreadSanitizer, then the Windows build (MinGW-w64) with its tests under Wine, then
# every fuzz target for 30 seconds on its seeds (any report fails). "--quick" runs the normal
# build and its tests only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "== check: include levels"
python3 scripts/check_includes.py
echo "== check: formatting"
bash scripts/format.sh --check
presets=(default asan tsan)
[ "${1:-}" = "--quick" ] && presets=(default)
export PILOT_WERROR=ON
for preset in "${presets[@]}"; do
  echo "== build and test: $preset"
  bash scripts/build.sh "$preset"
  ctest --preset "$preset" -j2
  if [ "$preset" = default ] && [ "${1:-}" != "--quick" ]; then
    echo "== package"
    bash scripts/check_package.sh
  fi
done
if [ "${1:-}" != "--quick" ]; then
  echo "== build and test: windows"
  start=$SECONDS
  bash scripts/build.sh windows
  bash scripts/windows_wine.sh --start >/dev/null
  ctest --preset windows -j2
  echo "== windows: $((SECONDS - start)) s"
  echo "== fuzz: every target 30 s"
  # A fixed seed: the same clone fuzzes the same inputs, so a red step is a change's own
  # finding, never chance; longer runs with fresh seeds are fuzz.sh's own.
  bash scripts/fuzz.sh all 30 -seed=1
fi
