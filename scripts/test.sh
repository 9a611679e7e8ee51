#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine: installs what is missing, builds both trees,
# runs the unit tests (native, sanitized) and the Windows tests under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" all
echo "== unit tests (native, AddressSanitizer + UBSan)"
ctest --test-dir "$root/build/native" -L unit --output-on-failure -j "$(nproc)"
echo "== threaded run loop (ThreadSanitizer)"
ctest --test-dir "$root/build/tsan" -L tsan --output-on-failure
echo "== fuzz targets: their corpora, then 20 s of new inputs each"
bash "$root/scripts/fuzz.sh" --replay
bash "$root/scripts/fuzz.sh" 20
echo "== Windows tests under Wine"
ctest --test-dir "$root/build/win32" -L wine --output-on-failure
