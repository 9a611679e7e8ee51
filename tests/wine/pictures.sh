#!/usr/bin/env bash
# Windows' own picture kinds and GDI captions (picture_probe.exe), and a recorded show with
# lumora.exe: JPEG, GIF and BMP decoding, composition and captions in the Windows build; HEIC
# and AVIF decoded by the libraries built into it.
set -euo pipefail
probe=$1 here=$2 lumora=$3 samples=$4 fixtures=$5
source "$here/wine-env.sh"
work=$(mktemp -d "$LUMORA_WINE_STATE/pictures.XXXXXX")
trap 'rm -rf "$work"; wine_env_cleanup' EXIT
wine "$probe" "$(winpath "$work")" "$(winpath "$fixtures")" | tr -d '\r'
wine "$lumora" record --builder-folder "$(winpath "$samples")" --size 320x240 --seconds 6 \
  "$(winpath "$samples/Sample Show.002")" "$(winpath "$work/frames")"
frames=$(ls "$work/frames" | wc -l)
echo "recorded $frames frames"
[ "$frames" -eq 150 ]

# HEIC and AVIF in the Windows build: every fixture is checked (decoded) by inspect, and only
# the damaged one and the grids that claim too much are unshowable.

mkdir -p "$work/heif"
cp "$fixtures/heif/"*.heic "$fixtures/heif/"*.avif "$fixtures/heif/"*.avifs "$work/heif/"
heif_files=$(ls "$work/heif" | wc -l)
{
  printf '[Set]\r\nMediaRelativeToSaver=1\r\n[Pictures]\r\n'
  for f in "$work/heif/"*; do printf '%s=1\r\n' "$(basename "$f")"; done
} >"$work/phone.002"
mv "$work/phone.002" "$work/heif/"
: >"$work/heif/phone.scr"
wine "$lumora" inspect "$(winpath "$work/heif/phone.scr")" 2>/dev/null | tr -d '\r' >"$work/heif.json"
python3 - "$work/heif.json" "$heif_files" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
unshowable = [(u["Path"].rsplit("\\", 1)[1], u["Reason"]) for u in d["Unshowable"]]
files = int(sys.argv[2])
assert d["PicturesChecked"] and len(d["Pictures"]) == files, d
assert unshowable == [("grid-bomb.heic", "a picture of 12000 x 12000 pixels in a file of 1 KB: far more than a photo's file holds"),
                      ("grid-wide.heic", "the picture is too large"),
                      ("quad-cut.heic", "damaged HEIF file")], unshowable
print(f"HEIC and AVIF: {files - 3} of {files} decoded; the damaged one, a grid that claims far more than it holds and one too wide refused")
PY

# A TIFF, which only the system's imaging decoders read, in a folder of a show: the folder
# takes it, inspect lists it and a recording shows it.
mkdir -p "$work/scans/pictures"
cp "$fixtures/tiff/quad-exif6.tif" "$work/scans/pictures/"
cp "$fixtures/heif/quad.avif" "$work/scans/pictures/"
printf '[Set]\r\nMediaRelativeToSaver=1\r\n[Pictures]\r\npictures\\=1\r\n' >"$work/scans/scans.002"
: >"$work/scans/scans.scr"
wine "$lumora" inspect "$(winpath "$work/scans/scans.scr")" 2>/dev/null | tr -d '\r' >"$work/scans.json"
python3 - "$work/scans.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
names = sorted(p.rsplit("\\", 1)[1] for p in d["Pictures"])
assert names == ["quad-exif6.tif", "quad.avif"], d
assert not d["Unshowable"], d["Unshowable"]
print("TIFF: the folder takes it and it decodes")
PY
wine "$lumora" record --size 160x120 --seconds 4 "$(winpath "$work/scans/scans.002")" "$(winpath "$work/scans-frames")"
python3 - "$work/scans-frames" <<'PY'
import os, struct, sys
# Stored red, lime over blue, white; shown turned, blue stands over white (the AVIF's blue
# stands under red): a frame with a column of blue over white shows the TIFF upright.
def pixels(path):
    b = open(path, "rb").read()
    off, w, h = struct.unpack_from("<I", b, 10)[0], *struct.unpack_from("<ii", b, 18)
    stride = (w * 3 + 3) & ~3
    rows = [b[off + (h - 1 - y) * stride: off + (h - 1 - y) * stride + w * 3] for y in range(abs(h))]
    return w, rows
def turned(path):
    w, rows = pixels(path)
    for x in range(w):
        col = [tuple(r[x * 3: x * 3 + 3]) for r in rows]
        blue = [y for y, c in enumerate(col) if c == (255, 0, 0)]
        white = [y for y, c in enumerate(col) if c == (255, 255, 255)]
        if len(blue) > 8 and len(white) > 8 and max(blue) < min(white):
            return True
    return False
frames = sorted(os.listdir(sys.argv[1]))
assert any(turned(os.path.join(sys.argv[1], f)) for f in frames), "no frame shows the TIFF upright"
print("TIFF: shown upright in a recorded show")
PY
