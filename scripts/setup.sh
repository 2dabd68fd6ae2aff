#!/usr/bin/env bash
# Installs every Debian 12 package the editor, its tests and its benchmarks need. Idempotent.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache clang-format libasan8 libubsan1 libtsan2
  qt6-base-dev libgl-dev libxcb1-dev qt6-translations-l10n
  libopenal-dev libvorbis-dev libogg-dev
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libjpeg-dev
  vorbis-tools xvfb xauth fonts-noto-cjk imagemagick python3 python3-jsonschema
  desktop-file-utils appstream lintian
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nasm dpkg-dev nsis zip unzip
  clang-14 libclang-rt-14-dev nlohmann-json3-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
