#!/usr/bin/env bash
# Configures and builds one preset (default: "default"); further arguments name the targets
# to build (default: all). PILOT_WERROR=ON makes warnings errors (CI). ccache is used when
# it is installed. The "windows" preset first builds the libraries it needs (once, outside the
# clone: scripts/windows_deps.sh) and makes the Wine prefix its tests run in
# (scripts/windows_wine.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
fi
extra=()
if [ "$preset" = windows ]; then
  extra=(-DPILOT_MINGW_PREFIX="$(bash scripts/windows_deps.sh)"
    -DPILOT_WINEPREFIX="$(bash scripts/windows_wine.sh)")
fi
cmake --preset "$preset" -DPILOT_WERROR="${PILOT_WERROR:-OFF}" "${extra[@]}" >/dev/null
if (($#)); then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
