#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine: installs what is missing, builds the native and
# both Windows trees, runs the unit tests (native, sanitized) and the Windows tests under Wine:
# against the 64-bit build always, against the 32-bit build where this kernel runs 32-bit
# programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" all
bash "$root/scripts/check-executables.sh"
echo "== unit tests (native, AddressSanitizer + UBSan)"
ctest --test-dir "$root/build/native" -L unit --output-on-failure -j "$(nproc)"
echo "== threaded run loop (ThreadSanitizer)"
ctest --test-dir "$root/build/tsan" -L tsan --output-on-failure
echo "== fuzz targets: their corpora, then 20 s of new inputs each"
bash "$root/scripts/fuzz.sh" --replay
bash "$root/scripts/fuzz.sh" 20
source "$root/tests/wine/wine-loaders.sh"
if wine32_route; then run32=1; why=""; else run32=0; why=$wine32_missing; fi
if [ "$run32" = 1 ]; then
  echo "== Wine tests: both Windows builds are tested, the 32-bit one $([ "$wine32_how" = native ] && echo natively || echo "under emulation (qemu-i386), because $wine32_missing")"
else
  echo "== Wine tests: only the 64-bit build is tested, because $why"
fi
start=$SECONDS
echo "== Windows tests under Wine: the 64-bit build"
ctest --test-dir "$root/build/win64" -L wine --output-on-failure --no-tests=error
said=("the 64-bit build: tested natively ($((SECONDS - start)) s)")
if [ "$run32" = 1 ]; then
  start=$SECONDS
  echo "== Windows tests under Wine: the 32-bit build ($wine32_how)"
  if [ "$wine32_how" = native ]; then
    ctest --test-dir "$root/build/win32" -L wine --output-on-failure --no-tests=error
    said+=("the 32-bit build: tested natively ($((SECONDS - start)) s)")
  else
    bash "$root/tests/wine/emulated32.sh" ctest --test-dir "$root/build/win32" -L wine --output-on-failure --no-tests=error
    said+=("the 32-bit build: tested under emulation, Wine's 32-bit loader under qemu-i386 ($((SECONDS - start)) s)")
  fi
else
  said+=("the 32-bit build: built but not tested under Wine, because $why")
fi
echo "== Wine tests passed"
for line in "${said[@]}"; do echo "== $line"; done
