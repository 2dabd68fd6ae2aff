#!/usr/bin/env bash
# The README's picture of the Windows build: build-windows' pilot-editor.exe under Wine on
# Xvfb (scripts/wine_display.sh) with the sample pilot open, saved as a PNG (default
# docs/editor-windows.png). Build it first: bash scripts/build.sh windows pilot-editor
# Usage: windows_screenshot.sh [OUT.png [EDITOR.exe]] (another editor: an installed one).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/editor-windows.png}")"
editor="${2:-build-windows/bin/pilot-editor.exe}"
if [ ! -f "$editor" ]; then
  echo "windows_screenshot: no $editor; run: bash scripts/build.sh windows pilot-editor" >&2
  exit 1
fi
wine="$(command -v wine64 || command -v wine)"
prefix="$(bash scripts/windows_wine.sh --display)"
sample="$(env WINEPREFIX="$prefix" WINEDEBUG=-all winepath -w "$PWD/examples/sample/Hikari")"
# A silent sound output: a machine without a sound card would get the no-sound message over
# the window.
ALSA_CONFIG_PATH="$PWD/tests/sound/alsa_null.conf" scripts/wine_display.sh "$wine" "$editor" "$sample" \
  </dev/null >/dev/null 2>&1 &
editor_job=$!
# The window with its lists filled from the pilot: the screen once it shows something and
# stays the same for a second (a fresh Wine session takes a few seconds), at most a minute.
shot="$(mktemp --suffix=.png)"
last=""
display=""
for _ in $(seq 60); do
  sleep 1
  # The display wine_display.sh started (or found) for this run.
  read -r display _ <"$prefix/.display" 2>/dev/null || continue
  DISPLAY="$display" import -window root "$shot" 2>/dev/null || continue
  [ "$(convert "$shot" -format '%[fx:mean>0.01]' info:)" = 1 ] || continue
  sum="$(md5sum <"$shot")"
  [ "$sum" = "$last" ] && break
  last="$sum"
done
# The root window is black around the editor's window.
convert "$shot" -trim +repage "$out"
rm -f "$shot"
# A close as the close box sends it; the editor asks whether to end (a box nobody answers
# here), so it is then ended outright.
env WINEPREFIX="$prefix" DISPLAY="$display" WINEDEBUG=-all "$wine" taskkill /im pilot-editor.exe \
  >/dev/null 2>&1 || true
sleep 2
env WINEPREFIX="$prefix" DISPLAY="$display" WINEDEBUG=-all "$wine" taskkill /f /im \
  pilot-editor.exe >/dev/null 2>&1 || true
wait "$editor_job" || true
echo "$out"
