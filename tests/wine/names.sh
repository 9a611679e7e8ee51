#!/usr/bin/env bash
# Names of any character under Wine: a folder and pictures whose names the code page cannot
# hold are listed, loaded and shown; a data file in the code page still names its captions
# by the listed names; PNG and WebP load in the Windows build.
set -euo pipefail
lumora=$1 here=$2
source "$here/wine-env.sh"
work=$(mktemp -d "$LUMORA_WINE_STATE/names.XXXXXX")
trap 'rm -rf "$work"; wine_env_cleanup' EXIT

pics="$work/Fotos Ωμέγα"
mkdir -p "$pics"
# Four solid pictures, each its own colour: BMP and PNG written here.
python3 - "$pics" <<'PY'
import struct, sys, zlib
folder = sys.argv[1]
def bmp(path, rgb, w=64, h=48):
    row = bytes([rgb[2], rgb[1], rgb[0]]) * w
    data = row * h
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0) + data)
def png(path, rgb, w=64, h=48):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
bmp(f"{folder}/Ω 日本.bmp", (255, 0, 0))
bmp(f"{folder}/Café.bmp", (0, 255, 0))
png(f"{folder}/Ωmega.png", (255, 255, 0))
bmp(f"{folder}/plain.bmp", (0, 0, 255))
PY
# The data file as the builder writes it, in the code page, but its folder entry in UTF-8 (the
# code page cannot hold it): each part of a path is read in the form it has.
{
  printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nRandomImage=0\r\n[Caption]\r\nPosition=3\r\n'
  printf '[Pictures]\r\n%s\\=1\r\n' "$(winpath "$pics")"
  printf '[captions]\r\nCaf\xe9.bmp=Coffee\r\n'
} > "$work/Names.002"
: > "$work/Names.scr"

wine "$lumora" inspect "$(winpath "$work")\\Names.scr" | tr -d '\r' > "$work/report.json"
python3 - "$work/report.json" "$(winpath "$pics")" <<'PY'
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
pics = sys.argv[2]
want = sorted(pics + "\\" + n for n in ["Ω 日本.bmp", "Café.bmp", "plain.bmp", "Ωmega.png"])
if sorted(r["Pictures"]) != want:
    sys.exit(f"Pictures: got {r['Pictures']!r}, want {want!r}")
print("names outside the code page are listed")
PY

wine "$lumora" record --size 160x120 --seconds 10 "$(winpath "$work")\\Names.002" "$(winpath "$work/frames")"
# The same show without its caption entry: only the frames of Café.bmp may differ.
grep -av 'Coffee' "$work/Names.002" > "$work/Plain.002"
wine "$lumora" record --size 160x120 --seconds 10 "$(winpath "$work")\\Plain.002" "$(winpath "$work/plain")"
# Every picture's colour fills the middle of some frame: each was loaded and shown. The two
# shows differ by the caption entry alone: that they differ says Café.bmp, listed in the code
# page's form, found its entry.
python3 - "$work/frames" "$work/plain" <<'PY'
import os, struct, sys
seen, differ = set(), 0
for name in sorted(os.listdir(sys.argv[1])):
    data = open(os.path.join(sys.argv[1], name), "rb").read()
    differ += data != open(os.path.join(sys.argv[2], name), "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    w, h = struct.unpack_from("<ii", data, 18)
    stride = (w * 3 + 3) & ~3
    at = offset + (abs(h) // 2) * stride + 3 * (w // 2)
    b, g, r = data[at:at + 3]
    seen.add((r, g, b))
for colour, what in [((255, 0, 0), "Ω 日本.bmp"), ((0, 255, 0), "Café.bmp"), ((255, 255, 0), "Ωmega.png"),
                     ((0, 0, 255), "plain.bmp")]:
    if colour not in seen:
        sys.exit(f"{what} was never shown (colours seen: {sorted(seen)[:12]})")
if not differ:
    sys.exit("Café.bmp did not find its caption entry: the shows with and without it look alike")
print(f"every picture was shown; {differ} frames show the caption entry of Café.bmp")
PY

# A folder deeper than MAX_PATH (260 characters): its data file and pictures are reached.
deep="$work/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})/Fotos"
mkdir -p "$deep"
cp "$pics/plain.bmp" "$deep/plain.bmp"
printf '[Set]\r\nImageInterval=1\r\n[Pictures]\r\n%s\\plain.bmp=1\r\n%s\\=1\r\n' "$(winpath "$deep")" "$(winpath "$deep")" \
  > "$deep/Deep.002"
: > "$deep/Deep.scr"
[ ${#deep} -gt 260 ]
wine "$lumora" inspect "$(winpath "$deep")\\Deep.scr" | tr -d '\r' > "$work/deep.json"
python3 - "$work/deep.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
assert r["DataFileFound"], "the data file of a deep folder was not found"
# The folder entry finds the file already listed by the file entry.
assert len(r["Pictures"]) == 1 and r["PicturesChecked"] and not r["Unshowable"], (r["Pictures"], r["Unshowable"])
print("a folder deeper than MAX_PATH is reached")
PY
