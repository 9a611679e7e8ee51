#!/usr/bin/env bash
# Builds an optimised native tree and runs the benchmarks; each figure stands beside its floor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
LUMORA_NATIVE_ONLY=1 bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" >/dev/null
# Four minutes of 320 kbit/s stereo for the MP3 benchmark (noise: every frame fully coded).
mp3="$root/build/release/bench/four-minutes.mp3"
if [ ! -f "$mp3" ]; then
  head -c $((44100 * 4 * 240)) /dev/urandom |
    lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -b 320 --cbr - "$mp3"
fi
export LUMORA_BENCH_MP3="$mp3"
for b in "$root"/build/release/bench/*_bench; do "$b" "$@"; done
