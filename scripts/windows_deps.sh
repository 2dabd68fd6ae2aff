#!/usr/bin/env bash
# Builds the libraries the Windows build needs and Debian does not ship for MinGW (libogg,
# libvorbis, OpenAL Soft, libpng, libjpeg-turbo, GoogleTest) from Debian's own source packages
# and prints the prefix they are installed in. Each is built once: the prefix lives outside the
# clone, keyed by the installed versions and by this recipe, and a later run only prints it.
# Static libraries, except OpenAL Soft (LGPL), which stays a DLL.
#
# The version is the one installed for the Linux build. When the archive no longer offers that
# exact source (a security update replaced it), the newest source of the same upstream version
# is taken and named on standard error. OpenAL Soft is the one library the Windows build can do
# without (it then has no sound output): when its source cannot be had, the others are still
# built, and the next run tries it again.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# Source package and the installed binary package whose version it follows.
sources=(libogg:libogg-dev libvorbis:libvorbis-dev openal-soft:libopenal-dev
  libpng1.6:libpng-dev libjpeg-turbo:libjpeg62-turbo-dev googletest:googletest)
optional=" openal-soft "
versions=""
for entry in "${sources[@]}"; do
  versions+="$(dpkg-query -W -f='${source:Package}=${source:Version}' "${entry#*:}") "
done
# The key: the versions, this recipe and the compiler (a change of the toolchain file's flags
# that matters to the libraries comes with a change here).
key="$( (echo "$versions"; cat "$0"; x86_64-w64-mingw32-gcc-posix -dumpfullversion) |
  sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/pilot-editor/mingw-$key"
prefix="$cache/prefix"
log() { echo "windows_deps: $*" >&2; }

todo=()
for v in $versions; do
  [ -f "$cache/done-${v%%=*}" ] || todo+=("$v")
done
if ((${#todo[@]} == 0)); then
  echo "$prefix"
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
# apt-get source needs source entries; derive them from the binary ones this machine already
# uses (same archives, suites and keys), so no host is named here.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d \
  --include='*.sources' --include='*.list' --include=sources.list; then
  log "enabling source packages"
  for f in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ]; then
      sed -E 's/^Types:.*/Types: deb-src/' "$f"
      echo
    fi
  done | $SUDO tee /etc/apt/sources.list.d/pilot-editor-deb-src.sources >/dev/null
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -f "$f" ]; then sed -nE 's/^deb([[:space:]])/deb-src\1/p' "$f"; fi
  done | $SUDO tee /etc/apt/sources.list.d/pilot-editor-deb-src.list >/dev/null
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
fi

work="$cache/work"
mkdir -p "$work" "$prefix"

# Unpacks the source of package=version into work/package; false when the archive has none.
fetch() {
  local package="${1%%=*}" version="${1#*=}" upstream candidate
  rm -rf "${work:?}/$package"
  mkdir -p "$work/$package"
  upstream="${version#*:}"
  upstream="${upstream%-*}"
  for candidate in "$version" $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' |
    sort -rV | grep -F ":$upstream-" ; apt-cache showsrc "$package" |
    sed -n 's/^Version: //p' | sort -rV | grep -E "^$upstream-"); do
    if (cd "$work/$package" && apt-get source -qq "$package=$candidate") \
      >"$work/$package.log" 2>&1; then
      [ "$candidate" = "$version" ] || log "$package $version is no longer offered; built $candidate"
      return 0
    fi
  done
  return 1
}

# Configures, builds and installs one CMake project from its unpacked source.
build() {
  local package="$1" src
  shift
  src="$(find "$work/$package" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  cmake -S "$src" -B "$work/build-$package" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPILOT_MINGW_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/build-$package.log" 2>&1 &&
    cmake --build "$work/build-$package" -j2 >>"$work/build-$package.log" 2>&1 &&
    cmake --install "$work/build-$package" >>"$work/build-$package.log" 2>&1 ||
    { tail -n 40 "$work/build-$package.log" >&2; exit 1; }
}

declare -A flags=(
  [libogg]="-DINSTALL_DOCS=OFF"
  [libvorbis]=""
  [openal-soft]="-DLIBTYPE=SHARED -DALSOFT_UTILS=OFF -DALSOFT_NO_CONFIG_UTIL=ON
    -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_CONFIG=OFF -DALSOFT_HRTF_DEFS=OFF
    -DALSOFT_AMBDEC_PRESETS=OFF"
  [libpng1.6]="-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF"
  [libjpeg-turbo]="-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
    -DCMAKE_ASM_NASM_COMPILER=nasm"
  [googletest]="-DBUILD_GMOCK=ON -DINSTALL_GTEST=ON"
)
for v in "${todo[@]}"; do
  package="${v%%=*}"
  log "source $v"
  if ! fetch "$v"; then
    if [[ "$optional" == *" $package "* ]]; then
      log "no source of $package to be had; the Windows build goes without it for now"
      sed -n 's/^E: //p' "$work/$package.log" | head -n3 >&2
      continue
    fi
    cat "$work/$package.log" >&2
    exit 1
  fi
  log "build $package"
  # shellcheck disable=SC2086
  build "$package" ${flags[$package]}
  rm -rf "${work:?}/$package" "$work/build-$package"
  echo "$v" >"$cache/done-$package"
done
echo "$prefix"
