#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", build-fuzz/) and runs TARGET (default: every
# target, one after another) for SECONDS each (default 30) on its seeds and regression
# inputs. New inputs go to build-fuzz/fuzz/corpus/TARGET, never into the repository; an input
# that breaks a target is kept as build-fuzz/fuzz/artifacts/TARGET/crash-... (or leak-,
# timeout-, oom-). libFuzzer's output goes to build-fuzz/fuzz/TARGET.log; its statistics, and
# the report when there is one, are printed. Exit status 1 when any target reported anything.
# Further arguments go to libFuzzer (for example -print_coverage=1). The Ogg target runs as
# processes of at most five minutes each (see below).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(script check picture ogg cp932 names)
target="${1:-all}"
seconds="${2:-30}"
shift $(($# < 2 ? $# : 2))
if [ "$target" != all ]; then
  [[ " ${targets[*]} " == *" $target "* ]] || {
    echo "fuzz.sh: no target $target (one of: ${targets[*]})" >&2
    exit 2
  }
  targets=("$target")
fi
bash scripts/build.sh fuzz "${targets[@]/#/fuzz_}"

# A smaller quarantine than the default 256 MiB keeps a long run's memory modest.
asan_options="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# The Ogg target: libvorbisfile loses up to about 20 KB in some failed opens (tests/lsan.supp).
# Its suppression needs whole allocation stacks, and the lost bytes add up to libFuzzer's 2 GiB
# RSS limit within a quarter of an hour, so that target runs as fresh processes of at most five
# minutes each, every one going on from the corpus the earlier ones grew.
declare -A extra_asan=([ogg]=fast_unwind_on_malloc=0)
declare -A restart_after=([ogg]=300)
failed=()
for t in "${targets[@]}"; do
  work="build-fuzz/fuzz/corpus/$t" artifacts="build-fuzz/fuzz/artifacts/$t"
  log="build-fuzz/fuzz/$t.log"
  mkdir -p "$work" "$artifacts"
  echo "== fuzz: $t for ${seconds} s (log: $log)"
  : >"$log"
  left=$seconds part=${restart_after[$t]:-$seconds} status=0
  while ((left > 0 && status == 0)); do
    ((part < left)) || part=$left
    ASAN_OPTIONS="$asan_options${extra_asan[$t]:+:${extra_asan[$t]}}" \
      "build-fuzz/fuzz/fuzz_$t" -max_total_time="$part" -timeout=30 -max_len=16384 \
      -dict="fuzz/$t/$t.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" \
      "$work" "fuzz/$t/corpus" "fuzz/$t/regressions" >>"$log" 2>&1 || status=$?
    left=$((left - part))
  done
  if ((status == 0)); then
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$log" || true
  else
    failed+=("$t")
    grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|NEW_FUNC' "$log" | tail -n 80
  fi
done
if ((${#failed[@]})); then
  echo "fuzz.sh: reports from ${failed[*]}; the inputs are in build-fuzz/fuzz/artifacts/" >&2
  exit 1
fi
