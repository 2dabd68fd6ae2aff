#!/usr/bin/env bash
# The README's picture of the Windows build: build-windows' pilot-editor.exe under Wine on
# Xvfb (scripts/wine_display.sh) with the sample pilot open, saved as a PNG (default
# docs/editor-windows.png). Build it first: bash scripts/build.sh windows pilot-editor
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/editor-windows.png}")"
editor=build-windows/bin/pilot-editor.exe
if [ ! -f "$editor" ]; then
  echo "windows_screenshot: no $editor; run: bash scripts/build.sh windows pilot-editor" >&2
  exit 1
fi
wine="$(command -v wine64 || command -v wine)"
prefix="$(bash scripts/windows_wine.sh --display)"
sample="$(env WINEPREFIX="$prefix" WINEDEBUG=-all winepath -w "$PWD/examples/sample/Hikari")"
scripts/wine_display.sh "$wine" "$editor" "$sample" </dev/null >/dev/null 2>&1 &
editor_job=$!
read -r display _ <"$prefix/.display"
# The window with its lists filled from the pilot: the screen once it shows something and
# stays the same for a second (a fresh Wine session takes a few seconds), at most a minute.
shot="$(mktemp --suffix=.png)"
last=""
for _ in $(seq 60); do
  sleep 1
  DISPLAY="$display" import -window root "$shot"
  [ "$(convert "$shot" -format '%[fx:mean>0.01]' info:)" = 1 ] || continue
  sum="$(md5sum <"$shot")"
  [ "$sum" = "$last" ] && break
  last="$sum"
done
# The root window is black around the editor's window.
convert "$shot" -trim +repage "$out"
rm -f "$shot"
# A close as the close box sends it; the editor ends through its own shutdown.
env WINEPREFIX="$prefix" DISPLAY="$display" WINEDEBUG=-all "$wine" taskkill /im pilot-editor.exe \
  >/dev/null 2>&1 || true
wait "$editor_job" || true
echo "$out"
