#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and runs each for
# SECONDS on a working copy of its seed corpus (fuzz/corpus/<target>); crashes are saved as
# build/fuzz/crash-<target>-*. With --replay, each target only runs its corpus once.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     scripts/fuzz.sh --replay [TARGET...]
# A picture may claim up to 200 megapixels in a file of a few bytes (RLE skips), and a HEIF grid
# of one tiny tile repeated up to 32 megapixels (half a minute under the sanitizers on a busy
# machine); decoding and fitting such a picture is legitimate heavy work, hence the generous
# time per input.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replay=0
if [ "${1:-}" = --replay ]; then replay=1; shift; fi
seconds=60
if [ "$replay" = 0 ] && [ $# -gt 0 ]; then seconds=$1; shift; fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ini data_load pictures png webp heif metadata mpeg clip)
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DLUMORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/fuzz" -j "$(nproc)" >/dev/null
suppressions() {  # Leaks of the libraries themselves, named in fuzz/TARGET.supp, are not ours to find.
  if [ -f "$root/fuzz/$1.supp" ]; then echo "suppressions=$root/fuzz/$1.supp"; fi
}
if [ "$replay" = 1 ]; then
  for t in "${targets[@]}"; do
    log="$root/build/fuzz/replay-$t.log"
    if ! LSAN_OPTIONS=$(suppressions "$t") "$root/build/fuzz/fuzz/fuzz_$t" -runs=0 "$root/fuzz/corpus/$t" >"$log" 2>&1; then
      cat "$log"
      exit 1
    fi
    echo "fuzz $t: corpus replayed cleanly"
  done
  exit 0
fi
# As many targets at once as there are cores; each says its figures when all have run.
fuzz_one() {
  local t=$1 work="$root/build/fuzz/corpus-$1"
  mkdir -p "$work"
  cp -n "$root/fuzz/corpus/$t/"* "$work/" 2>/dev/null || true
  LSAN_OPTIONS=$(suppressions "$t") "$root/build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=3072 -timeout=120 -artifact_prefix="$root/build/fuzz/crash-$t-" -print_final_stats=1 "$work" \
    >"$root/build/fuzz/run-$t.log" 2>&1
}
pids=()
failed=0
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || failed=1; done
  fuzz_one "$t" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for t in "${targets[@]}"; do
  echo "fuzz $t:"
  grep -E 'stat::number_of_executed_units|stat::peak_rss_mb|cov:|ERROR|SUMMARY' "$root/build/fuzz/run-$t.log" | tail -4
done
exit "$failed"
