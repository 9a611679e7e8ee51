#!/usr/bin/env bash
# Builds the native tree (tool and unit tests, with AddressSanitizer and UBSan), the unit
# tests once more with ThreadSanitizer, and the Windows tree (the .scr, lumora.exe and the Wine test programs).
#   scripts/build.sh [native|tsan|windows|all]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
jobs=$(nproc)

if [ "$what" = native ] || [ "$what" = all ]; then
  cmake -S "$root" -B "$root/build/native" -DLUMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$root/build/native" -j "$jobs"
fi
if [ "$what" = tsan ] || [ "$what" = all ]; then
  cmake -S "$root" -B "$root/build/tsan" -DLUMORA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$root/build/tsan" -j "$jobs" --target unit_tests
fi
if [ "$what" = windows ] || [ "$what" = all ]; then
  bash "$root/scripts/build-windows-deps.sh"
  cmake -S "$root" -B "$root/build/win32" -DCMAKE_BUILD_TYPE=Release \
        -DLUMORA_WINDOWS_DEPS="$root/deps/i686" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
  cmake --build "$root/build/win32" -j "$jobs"
fi
