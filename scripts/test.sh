#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine: installs what is missing, builds the native and
# both Windows trees, runs the unit tests (native, sanitized) and the Windows tests under Wine
# against both builds: the 32-bit one natively where this kernel runs 32-bit programs, under
# emulation elsewhere. Each part says how long the one before it took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
part_start=$SECONDS part_name="set-up"
timings=()
part() {  # ends the part that ran, begins the next
  timings+=("$part_name: $((SECONDS - part_start)) s")
  part_name=$1 part_start=$SECONDS
  echo "== $1"
}
bash "$root/scripts/check-floors.sh"
bash "$root/scripts/setup.sh"
part "builds: native, ThreadSanitizer, both Windows trees"
bash "$root/scripts/build.sh" all
bash "$root/scripts/check-executables.sh"
part "the release zip, made twice"
bash "$root/tests/package/twice.sh"
part "unit tests (native, AddressSanitizer + UBSan)"
ctest --test-dir "$root/build/native" -L unit --output-on-failure -j "$(nproc)"
part "threaded run loop (ThreadSanitizer)"
ctest --test-dir "$root/build/tsan" -L tsan --output-on-failure
part "fuzz targets: their corpora, then 20 s of new inputs each"
bash "$root/scripts/fuzz.sh" --replay
bash "$root/scripts/fuzz.sh" 20
part "which Windows builds run here"
source "$root/tests/wine/wine-loaders.sh"
if wine32_route; then run32=1; why=""; else run32=0; why=$wine32_missing; fi
if [ "$run32" = 1 ]; then
  echo "== Wine tests: both Windows builds are tested, the 32-bit one $([ "$wine32_how" = native ] && echo natively || echo "under emulation (qemu-i386), because $wine32_missing")"
else
  echo "== Wine tests: only the 64-bit build is tested, because $why"
fi
# The two builds' suites run side by side: each has its own Wine prefix, wineserver and
# display, and the emulated 32-bit one is the longer. Each says its log once it ends.
wine_suite() {  # name, log, command...
  local name=$1 log=$2
  shift 2
  local start=$SECONDS
  if "$@" >"$log" 2>&1; then echo "passed" >>"$log"; else echo "FAILED" >>"$log"; fi
  echo "== Windows tests under Wine: $name ($((SECONDS - start)) s)"
  cat "$log"
}
part "Windows tests under Wine"
logs=("$root/build/win64/wine-tests.log")
wine_suite "the 64-bit build" "${logs[0]}" \
  ctest --test-dir "$root/build/win64" -L wine --output-on-failure --no-tests=error &
pids=($!)
said=("the 64-bit build: tested natively")
if [ "$run32" = 1 ]; then
  logs+=("$root/build/win32/wine-tests.log")
  if [ "$wine32_how" = native ]; then
    wine_suite "the 32-bit build (natively)" "${logs[1]}" \
      ctest --test-dir "$root/build/win32" -L wine --output-on-failure --no-tests=error &
    said+=("the 32-bit build: tested natively")
  else
    wine_suite "the 32-bit build (under emulation)" "${logs[1]}" \
      bash "$root/tests/wine/emulated32.sh" ctest --test-dir "$root/build/win32" -L wine --output-on-failure --no-tests=error &
    said+=("the 32-bit build: tested under emulation (Wine's 32-bit loader under qemu-i386)")
  fi
  pids+=($!)
else
  said+=("the 32-bit build: built but not tested under Wine, because $why")
fi
for pid in "${pids[@]}"; do wait "$pid"; done
for log in "${logs[@]}"; do [ "$(tail -n 1 "$log")" = passed ]; done
part "all passed"
for line in "${timings[@]}"; do echo "   $line"; done
for line in "${said[@]}"; do echo "== $line"; done
