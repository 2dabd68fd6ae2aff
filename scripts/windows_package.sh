#!/usr/bin/env bash
# Makes the Windows installer (NSIS, packaging/windows/pilot-editor.nsi) and the portable zip
# of the same files from the windows build (build-windows/, or the folder given), and prints
# their paths. It carries the programs that were built (pilot-tool.exe; pilot-editor.exe when
# the build has it), OpenAL Soft's DLL when the set-up built one, and the licence. Builds
# nothing itself: scripts/build.sh windows first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build-windows}" && pwd)"
version="$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
out="$build/package"
name="pilot-editor-$version-windows-x64"
stage="$out/$name"
rm -rf "$out"
mkdir -p "$stage"

# The first of each file of that name the build made (bin/, or a program's own folder).
found() {
  find "$build" -path "$build/package" -prune -o -path '*/CMakeFiles' -prune -o \
    -type f -name "$1" -print | sort | head -n 1
}
programs=()
for program in pilot-editor.exe pilot-tool.exe; do
  path="$(found "$program")"
  if [ -n "$path" ]; then
    cp "$path" "$stage/"
    programs+=("$program")
  fi
done
# Without the debugging information the build keeps: a fraction of the size to download.
for program in "${programs[@]}"; do x86_64-w64-mingw32-strip "$stage/$program"; done
if [[ ! " ${programs[*]} " =~ " pilot-tool.exe " ]]; then
  echo "windows_package: no pilot-tool.exe in $build (build it first)" >&2
  exit 1
fi
# OpenAL Soft, as the DLL its licence asks for, which the build copied beside its programs.
dll="$(found OpenAL32.dll)"
if [ -n "$dll" ]; then
  cp "$dll" "$stage/"
  programs+=(OpenAL32.dll)
fi
# Windows' own line ends, so that Notepad shows the licence as lines.
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
programs+=(LICENSE.txt)
# The programs carry libraries linked in (and the DLL beside them); their licences ask that
# their notices go along. The Debian packages of the same versions (their sources are what
# scripts/windows_deps.sh builds) hold them.
notice_packages=(libogg-dev libvorbis-dev libpng-dev libjpeg62-turbo-dev libz-mingw-w64-dev
  mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix-runtime)
[ -n "$dll" ] && notice_packages+=(libopenal-dev)
{
  echo "The Windows programs of Pilot Editor contain the following libraries, under their own"
  echo "licences. Each section is the Debian copyright file of the library's source package."
  for package in "${notice_packages[@]}"; do
    copyright="/usr/share/doc/$package/copyright"
    [ -f "$copyright" ] || { echo "windows_package: no $copyright" >&2; exit 1; }
    printf '\n%s\n%s\n\n' "==== $package ====" "$(cat "$copyright")"
  done
} | sed 's/$/\r/' >"$stage/THIRD-PARTY-NOTICES.txt"
programs+=(THIRD-PARTY-NOTICES.txt)

# The installer's file list: each staged file installed and removed by name, so that the
# uninstaller never removes what it did not install.
files="$out/files.nsh"
{
  [[ " ${programs[*]} " =~ " pilot-editor.exe " ]] && echo '!define EDITOR'
  echo '!macro InstallFiles'
  for f in "${programs[@]}"; do echo "  File \"$stage/$f\""; done
  echo '!macroend'
  echo '!macro RemoveFiles'
  for f in "${programs[@]}"; do echo "  Delete \"\$INSTDIR\\$f\""; done
  echo '!macroend'
} >"$files"

installer="$out/pilot-editor-$version-setup-x64.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" \
  -DOUTFILE="$installer" packaging/windows/pilot-editor.nsi >&2
zip="$out/$name.zip"
(cd "$out" && zip -q -r -X "$zip" "$name")
echo "$installer"
echo "$zip"
