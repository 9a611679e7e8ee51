#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and runs each for
# SECONDS on a working copy of its seed corpus (fuzz/corpus/<target>); crashes are saved as
# build/fuzz/crash-<target>-*. With --replay, each target only runs its corpus once.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     scripts/fuzz.sh --replay
# A picture may claim up to 200 megapixels in a file of a few bytes (RLE skips); decoding and
# fitting such a picture is legitimate heavy work, hence the generous time per input.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replay=0
if [ "${1:-}" = --replay ]; then replay=1; shift; fi
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ini data_load pictures png webp heif metadata mpeg)
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DLUMORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/fuzz" -j "$(nproc)" >/dev/null
for t in "${targets[@]}"; do
  bin="$root/build/fuzz/fuzz/fuzz_$t"
  # Leaks of the libraries themselves, named in fuzz/TARGET.supp, are not ours to find.
  if [ -f "$root/fuzz/$t.supp" ]; then export LSAN_OPTIONS="suppressions=$root/fuzz/$t.supp"; else unset LSAN_OPTIONS; fi
  if [ "$replay" = 1 ]; then
    log="$root/build/fuzz/replay-$t.log"
    if ! "$bin" -runs=0 "$root/fuzz/corpus/$t" >"$log" 2>&1; then cat "$log"; exit 1; fi
    echo "fuzz $t: corpus replayed cleanly"
    continue
  fi
  work="$root/build/fuzz/corpus-$t"
  mkdir -p "$work"
  cp -n "$root/fuzz/corpus/$t/"* "$work/" 2>/dev/null || true
  "$bin" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=3072 -timeout=30 \
         -artifact_prefix="$root/build/fuzz/crash-$t-" -print_final_stats=1 "$work" 2>&1 |
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb|cov:|ERROR|SUMMARY' | tail -4
done
