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
if wine32_runs; then run32=1; why=""; else run32=0; why=$wine32_missing; fi
if [ "$run32" = 1 ]; then
  echo "== Wine tests: this kernel runs 32-bit programs, so both Windows builds are tested"
else
  echo "== Wine tests: only the 64-bit build is tested, because $why"
fi
tested=()
echo "== Windows tests under Wine: the 64-bit build"
ctest --test-dir "$root/build/win64" -L wine --output-on-failure --no-tests=error
tested+=(64-bit)
if [ "$run32" = 1 ]; then
  echo "== Windows tests under Wine: the 32-bit build"
  ctest --test-dir "$root/build/win32" -L wine --output-on-failure --no-tests=error
  tested+=(32-bit)
fi
[ ${#tested[@]} -gt 0 ] || { echo "no Windows build was tested" >&2; exit 1; }
echo "== Wine tests passed for the $(echo "${tested[*]}" | sed 's/ / and /') build$([ ${#tested[@]} -gt 1 ] && echo s)"
if [ ${#tested[@]} -lt 2 ]; then
  echo "== the 32-bit build was built but not tested under Wine, because $why"
fi
