#!/usr/bin/env bash
# Builds the native tree (tool and unit tests, with AddressSanitizer and UBSan), the unit
# tests once more with ThreadSanitizer, and the two Windows trees, 32-bit (build/win32) and
# 64-bit (build/win64): each the .scr, lumora.exe, mpegdll.dll and the Wine test programs, with
# the libraries of scripts/build-windows-deps.sh and scripts/build-windows-media.sh.
#   scripts/build.sh [native|tsan|win32|win64|windows|all]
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
windows_tree() {  # tree, architecture
  bash "$root/scripts/build-windows-deps.sh" "$2"
  bash "$root/scripts/build-windows-media.sh" "$2"
  cmake -S "$root" -B "$root/build/$1" -DCMAKE_BUILD_TYPE=Release \
        -DLUMORA_WINDOWS_DEPS="$root/deps/$2" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2-w64-mingw32.cmake" >/dev/null
  cmake --build "$root/build/$1" -j "$jobs"
}
# Both architectures' libraries side by side (each is mostly one compiler at a time).
case "$what" in
  windows|all)
    bash "$root/scripts/build-windows-deps.sh" i686 & i686=$!
    bash "$root/scripts/build-windows-deps.sh" x86_64 & x86_64=$!
    wait "$i686"
    wait "$x86_64"
    bash "$root/scripts/build-windows-media.sh" i686 & i686=$!
    bash "$root/scripts/build-windows-media.sh" x86_64 & x86_64=$!
    wait "$i686"
    wait "$x86_64"
    ;;
esac
case "$what" in win32|windows|all) windows_tree win32 i686 ;; esac
case "$what" in win64|windows|all) windows_tree win64 x86_64 ;; esac
