#!/usr/bin/env bash
# Set-up, build and the whole test suite: the normal build, then the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer. "--quick" runs the normal build only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
presets=(default asan)
[ "${1:-}" = "--quick" ] && presets=(default)
for preset in "${presets[@]}"; do
  echo "== build and test: $preset"
  bash scripts/build.sh "$preset"
  ctest --preset "$preset" -j2
done
