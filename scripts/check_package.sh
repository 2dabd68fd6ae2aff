#!/usr/bin/env bash
# CI check of the installable program: builds the Debian package, then validates its desktop
# entry (desktop-file-validate), its AppStream metadata (appstreamcli) and the package
# itself (lintian: no error), and checks that it holds what a desktop install needs.
set -euo pipefail
cd "$(dirname "$0")/.."
deb="$(bash scripts/package.sh | tail -n 1)"
echo "== package: $deb ($(du -k "$deb" | cut -f1) KiB)"
contents="$(dpkg-deb --contents "$deb" | awk '{print $6}')"
for path in ./usr/bin/pilot-editor ./usr/bin/pilot-tool \
  ./usr/share/applications/io.github.pilot_editor.PilotEditor.desktop \
  ./usr/share/metainfo/io.github.pilot_editor.PilotEditor.metainfo.xml \
  ./usr/share/icons/hicolor/48x48/apps/pilot-editor.png \
  ./usr/share/icons/hicolor/256x256/apps/pilot-editor.png \
  ./usr/share/man/man1/pilot-editor.1.gz ./usr/share/man/man1/pilot-tool.1.gz \
  ./usr/share/doc/pilot-editor/copyright; do
  grep -qx "$path" <<<"$contents" || { echo "missing from the package: $path" >&2; exit 1; }
done
echo "== desktop-file-validate"
desktop-file-validate packaging/io.github.pilot_editor.PilotEditor.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net packaging/io.github.pilot_editor.PilotEditor.metainfo.xml
echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package checks passed"
