#!/usr/bin/env bash
# lumora.exe under Wine finds the builder folder in the registry, recovers the data file's
# long name from a short one and resolves media entries as a saver started there would.
set -euo pipefail
lumora=$1 here=$2
source "$here/wine-env.sh"
work=$(mktemp -d "$LUMORA_WINE_STATE/inspect.XXXXXX")
trap 'rm -rf "$work"; wine reg delete "HKCU\\Software\\Corvantis" /f >/dev/null 2>&1 || true; wine_env_cleanup' EXIT

saver="$work/savers" builder="$work/Builder Home" pics="$work/pics"
mkdir -p "$saver" "$builder/sample" "$pics/sub"
: > "$saver/moved.jpg"; : > "$builder/sample/sample.jpg"; : > "$builder/sample/song.mp3"
: > "$pics/b.JPG"; : > "$pics/a.gif"; : > "$pics/c.bmp"; : > "$pics/d.png"; : > "$pics/sub/e.jpg"
: > "$saver/Other.002"
W() { winpath "$1"; }
printf '%s\r\n' "[Set]" "ImageInterval=0x0A" "Back_Image_Filename=sky.jpg" \
  "[Pictures]" "D:\\old\\moved.jpg=1" "C:\\gone\\sample.jpg=1" "$(W "$pics")\\=1" "$(W "$pics")=1" \
  "$(W "$pics")\\a.gif=0" "[Music]" "song.mp3=1" > "$saver/Sunset Beach.002"

wine reg add "HKCU\\Software\\Corvantis\\Sunset Beach" /ve /d "$(W "$builder")" /f >/dev/null
wine "$lumora" inspect "$(W "$saver")\\SUNSET~1.SCR" -- /p 1234 | tr -d '\r' > "$work/report.json"

python3 - "$work/report.json" "$(W "$saver")" "$(W "$builder")" "$(W "$pics")" <<'PY'
import json, sys
report, saver, builder, pics = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
r = json.load(open(report, encoding="utf-8"))
def same(name, got, want):
    if got != want:
        sys.exit(f"{name}: got {got!r}, want {want!r}")
same("RunMode", r["RunMode"], "rmPreview")
same("ParentWindow", r["ParentWindow"], 1234)
same("DataFileBaseName", r["DataFileBaseName"], "Sunset Beach")
same("DataFilePath", r["DataFilePath"], saver + "\\Sunset Beach.002")
same("BuilderFolder", r["BuilderFolder"], builder + "\\")
same("ImageInterval", r["Settings"]["ImageInterval"], 10)
same("Back_Image_Filename", r["Settings"]["Back_Image_Filename"], builder + "\\sky.jpg")
same("Pictures", r["Pictures"], [saver + "\\moved.jpg", builder + "\\sample\\sample.jpg",
                                 pics + "\\b.JPG", pics + "\\a.gif", pics + "\\c.bmp", pics + "\\d.png"])
same("Music", r["Music"], [builder + "\\sample\\song.mp3"])
same("Dropped", [(d["Key"], d["Reason"]) for d in r["Dropped"]],
     [(pics, "a folder without its trailing separator"), (pics + "\\a.gif", "switched off")])
print("inspect under Wine: as expected")
PY

# A photo's place in words from the gazetteer the programs carry, its country as Windows names
# it, in the caption's parts and order.
convert -size 64x48 xc:'#336699' "$work/plain.jpg"
python3 "$here/../tool/exif-jpeg.py" "$work/plain.jpg" "$pics/porto.jpg" taken="2024:07:14 05:32:10" gps=41.14961,-8.61099
printf '%s\r\n' "[Set]" "ImageInterval=3" "[Caption]" "Position=3" "CaptionFromMetadata=1" "DateFormat=3" \
  "CaptionParts=place, date" "[Pictures]" "$(W "$pics")\porto.jpg=1" > "$saver/Porto.002"
: > "$saver/Porto.scr"
wine "$lumora" inspect "$(W "$saver")\Porto.scr" 2>/dev/null | tr -d '\r' > "$work/porto.json"
python3 - "$work/porto.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1], encoding="utf-8"))["PictureDetails"][0]
if p.get("Place") != "Porto, Portugal" or p.get("Caption") != "Porto, Portugal \u00b7 2024":
    sys.exit(f"place and caption: {p}")
print("inspect under Wine: the place in words")
PY

# The clips of the [Video] list through the FFmpeg the programs carry: every codec the build
# decodes, upright, and one that is no clip named with its reason.
bash "$here/../fixtures/make-clips.sh" "$work/clips"
{ printf '%s\r\n' "[Pictures]" "$(W "$pics")\porto.jpg=1" "[Video]"
  for c in ramp.mp4 ramp-hevc.mov ramp-vp9.webm ramp-av1.mp4 turned.mp4 sound.mp4 text.mp4; do
    printf '%s\r\n' "$(W "$work/clips")\\$c=1"
  done; } > "$saver/Clips.002"
: > "$saver/Clips.scr"
wine "$lumora" inspect "$(W "$saver")\Clips.scr" 2>"$work/err.txt" | tr -d '\r' > "$work/clips.json"
python3 - "$work/clips.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
got = [(c["Path"].rsplit("\\", 1)[1], c["Codec"], c["Width"], c["Height"], c["Sound"]) for c in d["Clips"]]
want = [("ramp.mp4", "h264", 64, 48, ""), ("ramp-hevc.mov", "hevc", 64, 48, ""), ("ramp-vp9.webm", "vp9", 64, 48, ""),
        ("ramp-av1.mp4", "av1", 64, 48, ""), ("turned.mp4", "h264", 48, 64, ""), ("sound.mp4", "h264", 64, 48, "aac")]
if got != want:
    sys.exit(f"clips: {got}")
if [u["Path"].rsplit("\\", 1)[1] for u in d["Unshowable"]] != ["text.mp4"]:
    sys.exit(f"unshowable: {d['Unshowable']}")
print("inspect under Wine: the clips")
PY
grep -q "1 of 7 clips could not be shown" "$work/err.txt"
