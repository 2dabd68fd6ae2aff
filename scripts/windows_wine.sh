#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in (once, outside the clone, keyed by Wine's
# version) and prints its path. Headless: no display is needed or touched. With --start, also
# starts a Wine server that stays a minute after its last program, with the prefix's own
# services: started by the first test instead, they would hold CTest's output open, and each
# test would start them anew (seconds each). With --display, makes and prints the prefix of
# the tests that open windows (scripts/wine_display.sh): a Wine session started without a
# display can never open one, so those tests have a prefix, and a session, of their own.
set -euo pipefail
version="$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n' '_')"
prefix="${XDG_CACHE_HOME:-$HOME/.cache}/pilot-editor/wine-$version"
[ "${1:-}" = --display ] && prefix="$prefix-display"
mkdir -p "$(dirname "$prefix")"
# One maker at a time (tests running in parallel may ask at once); the Wine programs started
# here must not hold the lock (8>&-), the server stays after the script.
exec 8>"$prefix.lock"
flock 8

make_prefix() {
  echo "windows_wine: making the Wine prefix $prefix" >&2
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # No Mono or Gecko installers (nothing here needs them), no display.
  env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 8>&-
  env WINEPREFIX="$prefix" wineserver -w
}

[ -f "$prefix/system.reg" ] || make_prefix
# The dialogs' font, "MS Shell Dlg", is a name Windows maps to a real face; a Japanese system
# maps it to one with Japanese glyphs, Wine to one without. Debian's Noto Sans CJK JP
# (fonts-noto-cjk) takes its place, so the editor's texts show. A marker file per setting, so
# that a prefix made before it gets it too.
if [ ! -f "$prefix/.pilot-font-substitutes-1" ]; then
  key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
  for face in "MS Shell Dlg" "MS Shell Dlg 2"; do
    env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all \
      wine reg add "$key" /v "$face" /t REG_SZ /d "Noto Sans CJK JP" /f >/dev/null 2>&1 8>&-
  done
  env WINEPREFIX="$prefix" wineserver -w
  touch "$prefix/.pilot-font-substitutes-1"
fi
# On Xvfb no window manager answers: Wine waits two seconds for it each time a window it lets
# a manager handle goes. The display prefix's windows are Wine's own, caption and all.
if [ "${1:-}" = --display ] && [ ! -f "$prefix/.pilot-unmanaged-1" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all \
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 8>&-
  env WINEPREFIX="$prefix" wineserver -w
  touch "$prefix/.pilot-unmanaged-1"
fi
if [ "${1:-}" = --start ]; then
  env WINEPREFIX="$prefix" wineserver -p60 </dev/null >/dev/null 2>&1 8>&- || true  # one may run
  env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all wineboot \
    </dev/null >/dev/null 2>&1 8>&-
fi
echo "$prefix"
