#!/usr/bin/env bash
# Every Windows program the builds made may address 4 GB (large-address-aware): a 32-bit saver
# without the flag has only 2 GB for its pictures, even on 64-bit Windows.
#   scripts/check-executables.sh [TREE...]   (build/win32 and build/win64 unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=("$root/build/win32" "$root/build/win64")
checked=0 bad=0
for tree in "${trees[@]}"; do
  [ -d "$tree" ] || continue
  while IFS= read -r -d '' program; do
    headers=$(x86_64-w64-mingw32-objdump -p "$program")
    if grep -qi "large address aware" <<<"$headers"; then
      checked=$((checked + 1))
    else
      echo "not large-address-aware: $program" >&2
      bad=$((bad + 1))
    fi
  done < <(find "$tree" \( -path "$tree/wine" -o -path "$tree/CMakeFiles" \) -prune -o -type f \( -name '*.exe' -o -name '*.scr' \) -print0)
done
[ "$checked" -gt 0 ] || [ "$bad" -gt 0 ] || { echo "no Windows program found to check" >&2; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "== $checked Windows programs are large-address-aware"
