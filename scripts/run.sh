#!/usr/bin/env bash
# Set-up, build, and start the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default pilot-editor
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "pilot-editor: no display (DISPLAY is not set); start it from a desktop session or under Xvfb" >&2
  exit 1
fi
exec ./build/app/pilot-editor "$@"
