# Sourced by the benchmarks' run.sh: build_missing BUILD_DIR TARGET... builds the targets
# (all of them, at once) when any of their programs is missing from BUILD_DIR.
build_missing() {
  local build="$1"
  shift
  local t
  for t in "$@"; do
    [ -x "$(find "$build" -name "$t" -type f -perm -u+x 2>/dev/null | head -1)" ] || {
      cmake --build "$build" --target "$@" >/dev/null
      return
    }
  done
}
