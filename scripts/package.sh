#!/usr/bin/env bash
# Writes dist/lumora-VERSION-windows.zip: both savers, both lumora.exe and both MP3 libraries
# (32-bit and 64-bit), the README's part for users, THIRD-PARTY.md with the licences it names,
# and SHA256SUMS. The same sources give the same zip: fixed times and file order, programs
# linked without a time stamp and stripped of the names of the folders they were built in.
#   scripts/package.sh [OUTPUT_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist}
bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/build.sh" windows >/dev/null
version=$(sed -n 's/^project(lumora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name="lumora-$version-windows"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir="$stage/$name"
mkdir -p "$dir/licences"
# Without their symbol tables, which name the folders they were built in; strip writes the
# header's time stamp anew, from SOURCE_DATE_EPOCH when it is set.
export SOURCE_DATE_EPOCH=0
for triple in 32-bit:win32:i686 64-bit:win64:x86_64; do
  IFS=: read -r folder tree arch <<<"$triple"
  mkdir -p "$dir/$folder"
  for f in Lumora.scr lumora.exe mpegdll/mpegdll.dll; do
    "$arch-w64-mingw32-strip" -o "$dir/$folder/$(basename "$f")" "$root/build/$tree/$f"
  done
done

# The licences, as Debian's copyright files of the sources the libraries were built from.
licence() {  # name, copyright file
  [ -f "$2" ] || { echo "package: no licence file $2" >&2; exit 1; }
  cp "$2" "$dir/licences/$1.txt"
}
for p in libjpeg-turbo giflib mpg123 libspng libwebp libexif lcms2 libheif libde265 dav1d; do
  src=$(ls -d "$root/deps/src/i686/$p"-*/ 2>/dev/null | head -1)
  licence "$p" "${src}debian/copyright"
done
licence ffmpeg "$root/deps/i686-media/copyright"
licence zlib /usr/share/doc/libz-mingw-w64-dev/copyright
licence mingw-w64 /usr/share/doc/mingw-w64-common/copyright
licence gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright
licence geonames "$root/data/gazetteer-licence.txt"
cp "$root/THIRD-PARTY.md" "$dir/"

# The README for users: what the programs are, then the README's sections on shows, keys,
# limits, behaviour and the tool (the rest is about building and testing).
{
  echo "# Lumora $version for Windows"
  echo
  echo "An image screensaver run-time: \`Lumora.scr\` shows the slideshow of the \`.002\` data file"
  echo "beside it (the same name); \`lumora.exe\` inspects, records and makes shows; \`mpegdll.dll\`"
  echo "plays MP3 music and goes beside the saver of the same folder. \`32-bit/\` runs on every"
  echo "Windows, \`64-bit/\` on 64-bit Windows. To install a show: put its \`.scr\` and \`.002\` (and"
  echo "\`mpegdll.dll\`) in a folder of their own, right-click the \`.scr\` and choose Install."
  echo "THIRD-PARTY.md names the libraries inside and their licences (in \`licences/\`)."
  echo
  awk '
    /^## / { keep = ($0 ~ /^## (Make a show of your own|Limits|How the show behaves|The `lumora` tool)/) }
    keep' "$root/README.md"
} > "$dir/README.md"

(cd "$dir" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum > SHA256SUMS)
mkdir -p "$out"
python3 - "$stage" "$name" "$out/$name.zip" <<'PY'
import os, sys, zipfile
stage, name, out = sys.argv[1:]
names = []
for folder, _, files in os.walk(os.path.join(stage, name)):
    names += [os.path.relpath(os.path.join(folder, f), stage) for f in files]
with zipfile.ZipFile(out + ".part", "w") as z:
    for n in sorted(names):
        info = zipfile.ZipInfo(n.replace(os.sep, "/"), date_time=(2000, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3
        info.external_attr = 0o644 << 16
        with open(os.path.join(stage, n), "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
os.replace(out + ".part", out)
PY
echo "package: $out/$name.zip ($(du -k "$out/$name.zip" | cut -f1) KB)"
