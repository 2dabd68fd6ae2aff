#!/usr/bin/env bash
# Runs a Windows program under Wine with an X display: the emulator of the tests that open
# windows. Usage: wine_display.sh WINE PROGRAM [ARGUMENT...]
# The prefix is windows_wine.sh --display's. One Xvfb serves every program of a run: the first
# program starts it, with the prefix's Wine session (its desktop connected to that display,
# which a session started without one never gets) and their output away from the caller's
# (CTest waits for its output to close). The session ends 30 s after its last program, then
# Xvfb 30 s after its last client.
set -euo pipefail
wine="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$(bash "$here/windows_wine.sh" --display)"
exec 9>"$prefix/.display.lock"
flock 9
display="" pid=""
if [ -f "$prefix/.display" ]; then
  read -r display pid <"$prefix/.display" || true
  kill -0 "$pid" 2>/dev/null || display=""
fi
if [ -z "$display" ]; then
  number="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -terminate 30 \
    3>"$number" </dev/null >/dev/null 2>&1 9>&- &
  pid=$!
  for _ in $(seq 100); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  if [ ! -s "$number" ]; then
    echo "wine_display: Xvfb did not start" >&2
    exit 1
  fi
  display=":$(tr -d '\n' <"$number")"
  rm -f "$number"
  echo "$display $pid" >"$prefix/.display"
fi
export WINEPREFIX="$prefix" DISPLAY="$display" WINEDEBUG=-all
# 0: no session was running, this one is new and needs its services and desktop.
if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
  wineboot </dev/null >/dev/null 2>&1 9>&-
fi
exec 9>&-
exec "$wine" "$@"
