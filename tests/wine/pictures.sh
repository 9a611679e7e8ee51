#!/usr/bin/env bash
# Windows' own picture kinds and GDI captions (picture_probe.exe), and a recorded show with
# lumora.exe: JPEG, GIF and BMP decoding, composition and captions in the Windows build; HEIC
# and AVIF decoded by the libraries built into it.
set -euo pipefail
probe=$1 here=$2 lumora=$3 samples=$4 fixtures=$5
source "$here/wine-env.sh"
work=$(mktemp -d "$LUMORA_WINE_STATE/pictures.XXXXXX")
trap 'rm -rf "$work"; wine_env_cleanup' EXIT
wine "$probe" "$(winpath "$work")" | tr -d '\r'
wine "$lumora" record --builder-folder "$(winpath "$samples")" --size 320x240 --seconds 6 \
  "$(winpath "$samples/Sample Show.002")" "$(winpath "$work/frames")"
frames=$(ls "$work/frames" | wc -l)
echo "recorded $frames frames"
[ "$frames" -eq 150 ]

# HEIC and AVIF in the Windows build: every fixture is checked (decoded) by inspect, and only
# the damaged one is unshowable.

mkdir -p "$work/heif"
cp "$fixtures/heif/"*.heic "$fixtures/heif/"*.avif "$work/heif/"
{
  printf '[Set]\r\nMediaRelativeToSaver=1\r\n[Pictures]\r\n'
  for f in "$work/heif/"*.heic "$work/heif/"*.avif; do printf '%s=1\r\n' "$(basename "$f")"; done
} >"$work/heif/phone.002"
: >"$work/heif/phone.scr"
wine "$lumora" inspect "$(winpath "$work/heif/phone.scr")" 2>/dev/null | tr -d '\r' >"$work/heif.json"
python3 - "$work/heif.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
unshowable = [(u["Path"].rsplit("\\", 1)[1], u["Reason"]) for u in d["Unshowable"]]
assert d["PicturesChecked"] and len(d["Pictures"]) == 14, d
assert unshowable == [("quad-cut.heic", "damaged HEIF file")], unshowable
print("HEIC and AVIF: 13 of 14 decoded, the damaged one refused")
PY
