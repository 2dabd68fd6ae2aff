#!/usr/bin/env bash
# Configures and builds one preset (default: "default"); further arguments name the targets
# to build (default: all). PILOT_WERROR=ON makes warnings errors (CI). ccache is used when
# it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
fi
cmake --preset "$preset" -DPILOT_WERROR="${PILOT_WERROR:-OFF}" >/dev/null
if (($#)); then
  cmake --build --preset "$preset" --target "$@"
else
  cmake --build --preset "$preset"
fi
