#!/usr/bin/env bash
# The release zip made twice is the same to the byte, holds what the README says, its
# SHA256SUMS match its files and its programs pass the checks of the builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/package.sh" "$work/a" >/dev/null
bash "$root/scripts/package.sh" "$work/b" >/dev/null
zip=$(ls "$work/a"/lumora-*-windows.zip)
cmp "$zip" "$work/b/$(basename "$zip")" || { echo "package: two runs gave different zips" >&2; exit 1; }
python3 - "$zip" "$work/x" <<'PY'
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
PY
cd "$work/x"/lumora-*-windows
for f in 32-bit/Lumora.scr 32-bit/lumora.exe 32-bit/mpegdll.dll 64-bit/Lumora.scr 64-bit/lumora.exe \
         64-bit/mpegdll.dll README.md THIRD-PARTY.md licences/libjpeg-turbo.txt licences/zlib.txt; do
  [ -s "$f" ] || { echo "package: $f missing" >&2; exit 1; }
done
# Every licence THIRD-PARTY.md names is there.
grep -o 'licences/[a-z0-9-]*\.txt' THIRD-PARTY.md | sort -u | while read -r l; do
  [ -s "$l" ] || { echo "package: $l named but missing" >&2; exit 1; }
done
sha256sum --quiet -c SHA256SUMS
# Stripped, the programs are still what the builds are checked to be.
bash "$root/scripts/check-executables.sh" "$PWD/32-bit" "$PWD/64-bit" >/dev/null
echo "package: $(basename "$zip") made twice alike, $(wc -l < SHA256SUMS) files checked"
