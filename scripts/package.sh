#!/usr/bin/env bash
# Builds the editor's Debian package (release build in build-package/) and prints its path.
# "--install" then installs it with apt, so its dependencies come along.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DPILOT_BENCH=OFF >/dev/null
cmake --build build-package --target pilot-editor pilot-tool
rm -f build-package/pilot-editor_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb="$(ls "$PWD"/build-package/pilot-editor_*.deb)"
if [ "${1:-}" = "--install" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$deb" >/dev/null
  echo "installed: $(command -v pilot-editor)"
fi
echo "$deb"
