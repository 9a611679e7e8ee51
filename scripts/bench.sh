#!/usr/bin/env bash
# Builds an optimised native tree and runs the benchmarks; each figure stands beside its floor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
LUMORA_NATIVE_ONLY=1 bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" >/dev/null
for b in "$root"/build/release/bench/*_bench; do "$b" "$@"; done
