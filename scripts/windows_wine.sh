#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in (once, outside the clone, keyed by Wine's
# version) and prints its path. Headless: no display is needed or touched. With --start, also
# starts a Wine server that stays a minute after its last program, with the prefix's own
# services: started by the first test instead, they would hold CTest's output open, and each
# test would start them anew (seconds each).
set -euo pipefail
version="$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n' '_')"
prefix="${XDG_CACHE_HOME:-$HOME/.cache}/pilot-editor/wine-$version"
if [ ! -f "$prefix/system.reg" ]; then
  echo "windows_wine: making the Wine prefix $prefix" >&2
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # No Mono or Gecko installers (nothing here needs them), no display.
  env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  env WINEPREFIX="$prefix" wineserver -w
fi
if [ "${1:-}" = --start ]; then
  env WINEPREFIX="$prefix" wineserver -p60 </dev/null >/dev/null 2>&1 || true  # one may run
  env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all wineboot \
    </dev/null >/dev/null 2>&1
fi
echo "$prefix"
