#!/usr/bin/env bash
# Usage: installer_test.sh BUILD WINE WINEPREFIX SAMPLE_PILOT_FOLDER
# Packs the build, installs the installer silently (/S) under Wine, checks the installed files,
# the Start-menu entry and the .spt association (both with the editor only), runs the installed
# pilot-tool on the sample pilot, uninstalls silently and checks that nothing is left but the
# user's settings. Then checks that the portable zip holds the installer's files.
set -euo pipefail
build="$1" wine="$2" sample="$4"
export WINEPREFIX="$3" WINEDEBUG=-all
# No menu entries or file associations of the machine running the test (winemenubuilder would
# mirror the Start menu and the association into the Linux desktop's).
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
for tool in makensis zip unzip; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool" >&2; exit 77; }
done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
started=$(date +%s)
mapfile -t made < <(bash "$root/scripts/windows_package.sh" "$build")
installer="${made[0]}" zip="${made[1]}"
stage="${zip%.zip}"

drive="$WINEPREFIX/drive_c"
dir="$drive/Program Files/Pilot Editor"
windir='C:\Program Files\Pilot Editor'
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Pilot Editor.lnk"
settings="$drive/users/$(id -un)/AppData/Roaming/pilot-editor"
editor=false
[ -f "$stage/pilot-editor.exe" ] && editor=true

reg_query() { "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }

# A run that failed half-way cleans up after itself, so the next one starts from nothing.
cleanup() {
  if [ -f "$dir/uninstall.exe" ]; then "$wine" "$windir\\uninstall.exe" /S "_?=$windir" || true; fi
  rm -rf "$dir" "$settings/installer-test.ini"
  rmdir "$settings" 2>/dev/null || true
}
trap cleanup EXIT
cleanup
[ ! -e "$dir" ] || fail "an earlier install is in the way: $dir"

"$wine" "$installer" /S || fail "the installer exited with $?"
# Every file of the package, the licence and the libraries' notices among them.
for f in uninstall.exe $(ls "$stage"); do
  [ -f "$dir/$f" ] || fail "not installed: $f"
done
[ -f "$stage/LICENSE.txt" ] && [ -f "$stage/THIRD-PARTY-NOTICES.txt" ] || fail "no licence packed"
cmp -s "$stage/pilot-tool.exe" "$dir/pilot-tool.exe" || fail "pilot-tool.exe differs from the build's"
reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PilotEditor' /v UninstallString |
  grep -qF "$windir\\uninstall.exe" || fail "no uninstaller registered"
if $editor; then
  [ -f "$menu" ] || fail "no Start-menu entry"
  reg_query 'HKLM\Software\Classes\.spt' /ve | grep -q 'PilotEditor.Script' ||
    fail ".spt is not the editor's"
  reg_query 'HKLM\Software\Classes\PilotEditor.Script\shell\open\command' /ve |
    grep -qF "\"$windir\\pilot-editor.exe\" \"%1\"" || fail ".spt does not open in the editor"
else
  echo "note: no pilot-editor.exe in this build; the Start-menu entry and association are not checked"
fi

# The installed tool reads the sample pilot and its Japanese texts.
dump="$("$wine" "$windir\\pilot-tool.exe" dump "$sample/pilot.spt")" || fail "pilot-tool dump failed"
grep -q '"name":"ヒカリ"' <<<"$dump" || fail "pilot-tool dump did not read the sample: $dump"

# The installed editor on the sample pilot, started as "pilot-editor.exe PATH" (as the .spt
# association starts it), on a display: its screenshot beside the build.
screenshot_installed_editor() {
  $editor || return 0
  if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null; then
    echo "note: no Xvfb or ImageMagick; the installed editor's screenshot is not taken"
    return 0
  fi
  # The display's own Wine prefix (a session here has no display) runs the installed files.
  local shot="$build/installed-editor.png"
  rm -f "$shot"
  bash "$root/scripts/windows_screenshot.sh" "$shot" "$dir/pilot-editor.exe" >/dev/null ||
    fail "no screenshot of the installed editor"
  # The window with the sample's lines in it is far from a blank screen.
  [ "$(stat -c %s "$shot")" -gt 8000 ] || fail "the installed editor's screenshot is blank: $shot"
  echo "the installed editor on the sample pilot: $shot"
}
screenshot_installed_editor

# A user's settings, which the uninstaller must keep.
mkdir -p "$settings"
echo '[pilot-editor]' >"$settings/installer-test.ini"

# The uninstaller copies itself away and returns at once; wait for the folder to go.
"$wine" "$windir\\uninstall.exe" /S || fail "the uninstaller exited with $?"
for _ in $(seq 300); do
  [ -e "$dir" ] || break
  sleep 0.2
done
[ ! -e "$dir" ] || fail "left after uninstall: $(find "$dir")"
[ ! -e "$menu" ] || fail "the Start-menu entry is left"
for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\PilotEditor' \
  'HKLM\Software\Classes\PilotEditor.Script' 'HKLM\Software\Classes\.spt'; do
  if "$wine" reg query "$key" >/dev/null 2>&1; then fail "left in the registry: $key"; fi
done
[ -f "$settings/installer-test.ini" ] || fail "the uninstaller removed the user's settings"

# The portable zip: the same files, in one folder.
listed="$(unzip -Z1 "$zip" | sed -n 's|^[^/]*/\(..*\)$|\1|p' | sort | tr '\n' ' ')"
expected="$(cd "$stage" && ls | sort | tr '\n' ' ')"
[ "$listed" = "$expected" ] || fail "the zip holds '$listed', the installer '$expected'"

echo "installed, checked and uninstalled in $(($(date +%s) - started)) s"
