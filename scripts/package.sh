#!/usr/bin/env bash
# Builds the editor's Debian package from the default build (build/, stripped when packed)
# and prints its path. "--install" then installs it with apt, so its dependencies come along.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default pilot-editor pilot-tool >/dev/null
rm -f build/pilot-editor_*.deb
(cd build && cpack -G DEB >/dev/null)
deb="$(ls "$PWD"/build/pilot-editor_*.deb)"
if [ "${1:-}" = "--install" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$deb" >/dev/null
  echo "installed: $(command -v pilot-editor)" >&2
fi
echo "$deb"
