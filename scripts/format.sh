#!/usr/bin/env bash
# Formats every C++ source file with the repository's .clang-format; "--check" changes
# nothing and lists each file that differs (exit 1 when any does).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | sort -u)
if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in "${files[@]}"; do
    clang-format "$f" | cmp -s - "$f" || bad+=("$f")
  done
  if ((${#bad[@]})); then
    printf '%s: not formatted (run bash scripts/format.sh)\n' "${bad[@]}"
    exit 1
  fi
else
  clang-format -i "${files[@]}"
fi
