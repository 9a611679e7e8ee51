#!/usr/bin/env bash
# What the Windows builds made, read from their PE headers: every program may address 4 GB
# (large-address-aware: a 32-bit saver without it has 2 GB for its pictures, even on 64-bit
# Windows); every program and library imports only DLLs of Windows itself (nothing that would
# have to travel beside the saver); the MP3 library exports its 19 entry points by their plain
# names.
#   scripts/check-executables.sh [TREE...]   (build/win32 and build/win64 unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=("$root/build/win32" "$root/build/win64")
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msimg32.dll msvcrt.dll ole32.dll 
  shell32.dll shlwapi.dll user32.dll version.dll winmm.dll "
mpeg_exports="Close GetBitrate GetCurrentPos GetFrequency GetLayer GetLength GetPlayerMode LastError Open Pause Play
  ResetPlayerMode Restart Seek SetOutputDevice SetPriority Stop deinit init"
checked=0 bad=0
fault() { echo "$1" >&2; bad=$((bad + 1)); }
for tree in "${trees[@]}"; do
  [ -d "$tree" ] || continue
  while IFS= read -r -d '' file; do
    headers=$(x86_64-w64-mingw32-objdump -p "$file")
    checked=$((checked + 1))
    case "$file" in
      *.exe|*.scr) grep -qi "large address aware" <<<"$headers" || fault "not large-address-aware: $file" ;;
    esac
    while read -r dll; do
      [[ "$system_dlls" == *" ${dll,,} "* ]] || fault "imports $dll, which is not a DLL of Windows: $file"
    done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")
    if [ "$(basename "$file")" = mpegdll.dll ]; then
      exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | awk '/\[/ && !/Table/ {print $3}' | sort | tr '\n' ' ')
      want=$(tr ' ' '\n' <<<"$mpeg_exports" | grep . | sort | tr '\n' ' ')
      [ "$exports" = "$want" ] || fault "the exports of $file are not the 19 plain names: $exports"
    fi
  done < <(find "$tree" \( -path "$tree/wine" -o -path "$tree/CMakeFiles" \) -prune -o -type f \
             \( -name '*.exe' -o -name '*.scr' -o -name '*.dll' \) -print0)
done
[ "$checked" -gt 0 ] || { echo "no Windows program found to check" >&2; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "== $checked Windows programs and libraries: large-address-aware, Windows' own DLLs, the MP3 library's 19 names"
