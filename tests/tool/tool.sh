#!/usr/bin/env bash
# The lumora tool as a user meets it: help and version, strict option values, outputs checked
# before any work, frame folders that hold frames only, and clear words (and a failing exit)
# for a show with nothing to show.
set -euo pipefail
lumora=$1 samples=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/tool-env.sh"

# Help and version.
for args in "help" "--help"; do
  "$lumora" $args >out.txt
  grep -q "usage: lumora inspect" out.txt
  grep -q "lumora make-show" out.txt
done
# A command's help is that command's alone.
for command in record render-frame make-show; do
  for flag in --help -h; do
    "$lumora" $command $flag >out.txt
    grep -q "lumora $command" out.txt
    [ "$(grep -c "^ *\(usage: \)\?lumora [a-z-]* " out.txt)" = 1 ] || { echo "FAILED: $command $flag:"; cat out.txt; exit 1; }
  done
done
"$lumora" --version | grep -Eq '^lumora [0-9]+\.[0-9]+\.[0-9]+$'
"$lumora" --version | grep -Eq '^libheif [0-9.]+ with .*libde265'
echo "ok: help and version"

# Option values are taken whole or refused.
cp -r "$samples/." . && mv "Sample Show.002" show.002
for size in 800x600junk 800x600x3 x600 800x 16x15 7681x100 -800x600; do
  fails "--size takes" "$lumora" record show.002 --size "$size" out.gif
done
for seed in -1 4294967296 12abc; do fails "--seed takes" "$lumora" record show.002 --seed "$seed" out.gif; done
"$lumora" record show.002 --builder-folder "$samples" --size 32x24 --seconds 1 --seed 4294967295 seed.gif
echo "ok: the whole seed range"

# Outputs are checked before the work: an hour's recording into nowhere fails at once.
fails "cannot write" timeout 10 "$lumora" record show.002 --builder-folder "$samples" --seconds 3600 /nonexistent/o.gif
fails "cannot make the folder" timeout 10 "$lumora" record show.002 --builder-folder "$samples" --seconds 3600 \
  /proc/no-frames-here
python3 - <<'PY'
import struct
def bmp(path, w, h, bgr):
    row = (bytes(bgr) * w).ljust((w * 3 + 3) // 4 * 4, b"\0")
    data = row * h
    head = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    head += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, "wb").write(head + data)
bmp("old.bmp", 40, 30, (0, 0, 255))
bmp("new.bmp", 40, 30, (255, 0, 0))
PY
fails "cannot write" "$lumora" render-frame --style 5 --progress 50 old.bmp new.bmp /nonexistent/x.bmp
fails "cannot write" "$lumora" render-transition --style 5 old.bmp new.bmp /nonexistent/o.gif
echo "ok: outputs are checked first"

# A frame folder: frames of an earlier, longer run are replaced; other files make it refused.
"$lumora" record show.002 --builder-folder "$samples" --size 32x24 --seconds 3 frames
[ "$(ls frames | wc -l)" -eq 75 ]
"$lumora" record show.002 --builder-folder "$samples" --size 32x24 --seconds 1 frames
[ "$(ls frames | wc -l)" -eq 25 ] || { echo "FAILED: frames of the earlier run were left"; exit 1; }
"$lumora" render-transition --style 5 --step 50 old.bmp new.bmp fresh
"$lumora" render-transition --style 5 --step 10 old.bmp new.bmp transition
"$lumora" render-transition --style 5 --step 50 old.bmp new.bmp transition
[ "$(ls transition | wc -l)" -eq "$(ls fresh | wc -l)" ] && [ "$(ls fresh | wc -l)" -ge 2 ]
cmp transition/frame-00001.bmp fresh/frame-00001.bmp
echo notes >frames/notes.txt
fails "other files than frames" "$lumora" record show.002 --builder-folder "$samples" --size 32x24 --seconds 1 frames
[ -f frames/notes.txt ]
echo "ok: frame folders"

# A show with nothing to show is said so, and fails.
head -c 5000 /dev/urandom | tr -d '[]=\n\r' >binary.002
fails "no usable pictures" "$lumora" record binary.002 --seconds 1 b.gif
printf '[Pictures]\r\nmissing.jpg=1\r\ngone.bmp=1\r\n' >dropped.002
fails "2 media entries were left out" "$lumora" record dropped.002 --seconds 1 d.gif
grep -q "no usable pictures" err.txt
printf 'not a picture' >broken.jpg
printf '[Pictures]\r\nbroken.jpg=1\r\n' >broken.002
fails "the show's one picture could not be loaded" "$lumora" record broken.002 --size 32x24 --seconds 2 k.gif
echo "ok: shows with nothing to show"

# Pictures that cannot be shown are named, with the reason, by record and inspect.
cp "$samples/Candy.jpg" good.jpg
head -c 4000 "$samples/Dunes.jpg" >cut.jpg
printf '\xff\x0a' >phone.jxl
printf '[Pictures]\r\n%s/good.jpg=1\r\n%s/cut.jpg=1\r\n%s/phone.jxl=1\r\n' "$PWD" "$PWD" "$PWD" >some.002
# Three turns (3 s apart): the shuffle deals the good one by the third.
"$lumora" record some.002 --size 32x24 --seconds 7 some.gif 2>err.txt
grep -q "2 of 3 pictures could not be shown" err.txt
grep -q "cut.jpg: damaged or cut short" err.txt
grep -q "phone.jxl: not a kind of picture" err.txt
: >some.scr
"$lumora" inspect some.scr 2>/dev/null | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["PicturesChecked"] and [u["Path"].rsplit("/", 1)[1] for u in d["Unshowable"]] == ["cut.jpg", "phone.jxl"], d'
"$lumora" inspect --no-check some.scr | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert not d["PicturesChecked"] and d["Unshowable"] == [], d'
fails "not a .mp4 file" "$lumora" record some.002 --size 32x24 --seconds 1 show.mp4

# The clips of the [Video] list: inspect gives each one's length, codec and size as shown, and
# names those that cannot be shown.
bash "$(dirname "$0")/../fixtures/make-clips.sh" clips
printf '[Pictures]\r\n%s/good.jpg=1\r\n[Video]\r\n%s/clips/turned.mp4=1\r\n%s/clips/text.mp4=1\r\n' \
  "$PWD" "$PWD" "$PWD" >clipped.002
: >clipped.scr
"$lumora" inspect clipped.scr 2>err.txt | python3 -c '
import json, sys
d = json.load(sys.stdin)
c = d["Clips"]
assert [x["Path"].rsplit("/", 1)[1] for x in c] == ["turned.mp4"], c
assert (c[0]["Codec"], c[0]["Width"], c[0]["Height"], c[0]["Sound"]) == ("h264", 48, 64, ""), c
assert abs(c[0]["Seconds"] - 1) < 0.05, c
assert [u["Path"].rsplit("/", 1)[1] for u in d["Unshowable"]] == ["text.mp4"], d["Unshowable"]'
grep -q "1 of 2 clips could not be shown" err.txt
grep -q "text.mp4: not a kind of clip" err.txt
echo "ok: inspect lists the clips, and those that cannot be shown"

# A clip of the [Video] list plays in its turn: a record's frames (25 a second) show the ramp's
# frames (10 levels brighter each 0.1 s) one after another, at their times, then the picture.
printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nRandomImage=0\r\n[Pictures]\r\n%s/good.jpg=1\r\n[Video]\r\n%s/clips/ramp.mp4=1\r\n' \
  "$PWD" "$PWD" >played.002
rm -rf played && "$lumora" record played.002 --size 64x48 --seconds 5 played
python3 -B - played "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from frames import middle_rows
# The middle of the frame: the clip's place (64x48 on 64x48).
means = [sum(row[90:102]) / 12 for row in middle_rows(sys.argv[1])]
# The longest run of frames, each as bright as the one before or brighter, from dark to bright.
best, run = 0, 1
for a, b in zip(means, means[1:]):
    run = run + 1 if b >= a - 2 and a < 200 else 1
    best = max(best, run)
levels = sorted(set(round(m / 8) for m in means if m < 200))
assert best >= 30, (best, means)  # 1.5 s of the clip at 25 frames a second, less its transition
assert len(levels) >= 10, levels
PY
echo "ok: a clip plays in its turn"

# A clip damaged part-way (4 s long, its readable frames end near 2.4 s) ends its turn as its
# frames end, as a bad picture's turn does: the picture is back then, not 4 s after it came.
sed 's#clips/ramp.mp4#clips/cut.mp4#' played.002 >damaged.002
rm -rf damaged && "$lumora" record damaged.002 --size 64x48 --seconds 6 damaged
python3 -B - damaged "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from frames import middle_rows
rows = middle_rows(sys.argv[1])
def same(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a) < 4
picture = rows[20]  # the first turn's, its transition done
came = next(i for i in range(20, len(rows)) if not same(rows[i], picture))
back = next(i for i in range(came, len(rows)) if same(rows[i], picture))
seconds = (back - came) / 25
assert 2 <= seconds <= 3, (came, back, seconds)
PY
echo "ok: a clip damaged part-way ends its turn as its frames end"

# With ClipsInFolders, a picture folder's clips are the show's too: inspect checks them as clips,
# and the show plays them in their turn; without it the folder's clip is left out.
mkdir -p mixed && cp good.jpg mixed/ && cp clips/ramp.mp4 mixed/
for on in 0 1; do
  printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nRandomImage=0\r\nClipsInFolders=%s\r\n[Pictures]\r\n%s/mixed/=1\r\n' \
    "$on" "$PWD" >mixed.002
  : >mixed.scr
  "$lumora" inspect mixed.scr 2>err.txt | ON=$on python3 -c '
import json, os, sys
d = json.load(sys.stdin)
on = os.environ["ON"] == "1"
assert [p.rsplit("/", 1)[1] for p in d["Pictures"]] == ["good.jpg"] + (["ramp.mp4"] if on else []), d["Pictures"]
assert [c["Path"].rsplit("/", 1)[1] for c in d["Clips"]] == (["ramp.mp4"] if on else []), d["Clips"]
assert d["Unshowable"] == [], d["Unshowable"]'
done
rm -rf mixed-frames && "$lumora" record mixed.002 --size 64x48 --seconds 4 mixed-frames
python3 -B - mixed-frames "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from frames import middle_rows
greys = set()
for row in middle_rows(sys.argv[1]):
    bl, g, r = row[96:99]
    if abs(r - g) < 8 and abs(g - bl) < 8 and r > 20: greys.add(r // 16)
assert len(greys) >= 5, greys  # the ramp's levels, one after another
PY
echo "ok: with ClipsInFolders a folder's clips are inspected and played as clips"
[ ! -e show.mp4 ]
echo "ok: pictures that cannot be shown are named"

# The shuffle remembered in a state file: each run goes on with the deck, a picture added
# between runs is still to come, and a state file that is not this show's means a fresh deck.
mkdir deck
python3 - <<'PY'
import struct
def bmp(path, rgb):
    row = bytes(rgb) * 8
    head = b"BM" + struct.pack("<IHHI", 54 + len(row) * 6, 0, 0, 54)
    head += struct.pack("<IiiHHIIiiII", 40, 8, 6, 1, 24, 0, len(row) * 6, 2835, 2835, 0, 0)
    open(path, "wb").write(head + row * 6)
lines = ["[Set]", "RandomImage=1", "ImageInterval=1", "EffectSpeed2=1", "[Pictures]"]
for i in range(13):
    bmp(f"deck/p{i:02}.bmp", (i * 19, 255 - i * 19, 128))
    if i < 12: lines.append(f"p{i:02}.bmp=1")
open("deck/deck.002", "w").write("\r\n".join(lines) + "\r\n")
PY
: >deck/deck.scr
to_come() {  # pictures, then those still to come of the deck remembered in FILE [for SAVER]
  "$lumora" inspect --no-check --state "$1" "${2:-deck/deck.scr}" |
    python3 -c 'import json, sys; s = json.load(sys.stdin)["State"]; print(s["Pictures"], s["StillToCome"] if s["Remembered"] else "none")'
}
[ "$(to_come deck.state)" = "12 none" ]
left=12
for run in 1 2 3; do
  "$lumora" record deck/deck.002 --state deck.state --size 16x16 --seconds 3 --seed $run run.gif
  read -r pictures now < <(to_come deck.state)
  [ "$pictures" = 12 ] && [ "$now" -lt "$left" ] && [ "$now" -ge 0 ] || { echo "FAILED: run $run left $now of $left"; exit 1; }
  left=$now
done
"$lumora" record deck/deck.002 --size 16x16 --seconds 3 run.gif  # without --state: nothing remembered
[ "$(to_come deck.state)" = "12 $left" ]
printf 'p12.bmp=1\r\n' >>deck/deck.002
[ "$(to_come deck.state)" = "13 $((left + 1))" ] || { echo "FAILED: the added picture is not to come"; exit 1; }
echo "ok: runs go on with the remembered deck ($left of 12 still to come after three)"
printf '[Pictures]\r\ndeck/p00.bmp=1\r\ndeck/p01.bmp=1\r\n' >other.002 && : >other.scr
"$lumora" record other.002 --state other.state --size 16x16 --seconds 2 run.gif
[ "$(to_come other.state other.scr | cut -d' ' -f1)" = 2 ] && [ "$(to_come deck.state other.scr)" = "2 none" ]
for damage in truncated lengthened foreign empty; do
  case $damage in
    truncated) head -c 30 deck.state >bad.state ;;
    lengthened) { cat deck.state; head -c 100000 /dev/zero; } >bad.state ;;
    foreign) cp other.state bad.state ;;
    empty) : >bad.state ;;
  esac
  [ "$(to_come bad.state)" = "13 none" ]
  "$lumora" record deck/deck.002 --state bad.state --size 16x16 --seconds 2 run.gif
  read -r pictures now < <(to_come bad.state)
  [ "$now" != none ] && [ "$now" -lt 13 ] || { echo "FAILED: a $damage state file was not replaced: $now"; exit 1; }
done
"$lumora" record deck/deck.002 --state no-such-folder/deck.state --size 16x16 --seconds 2 run.gif
[ ! -e no-such-folder ]
echo "ok: a damaged, foreign or unwritable state file means a fresh deck and a show that runs"
# The show's clock of long-run tests: at rate 1 a record is the one without it, byte for byte;
# at rate 3 two seconds of recording hold the turns of six (the same deck dealt).
rm -f r1.state r0.state r3.state
LUMORA_TEST_CLOCK_RATE=1 "$lumora" record deck/deck.002 --state r1.state --size 16x16 --seconds 6 --seed 5 r1.gif
"$lumora" record deck/deck.002 --state r0.state --size 16x16 --seconds 6 --seed 5 r0.gif
cmp r1.gif r0.gif && cmp r1.state r0.state
LUMORA_TEST_CLOCK_RATE=3 "$lumora" record deck/deck.002 --state r3.state --size 16x16 --seconds 2 --seed 5 r3.gif
cmp r3.state r0.state || { echo "FAILED: the accelerated clock dealt otherwise"; exit 1; }
! cmp -s r3.gif r0.gif
echo "ok: the accelerated clock"
# What is not a memory is never replaced: a mistyped path costs nothing, the show's own data
# file least of all.
cp deck/deck.002 kept.002
head -c 200 /dev/urandom >random.state
mkdir folder.state
for target in deck/deck.002 random.state folder.state; do
  before=$(find "$target" -type f -exec sha256sum {} + | sort)
  fails "is not a show's memory" "$lumora" record deck/deck.002 --state "$target" --size 16x16 --seconds 1 never.gif
  [ "$(find "$target" -type f -exec sha256sum {} + | sort)" = "$before" ] && [ ! -e never.gif ] ||
    { echo "FAILED: --state $target was written"; exit 1; }
done
cmp deck/deck.002 kept.002
echo "ok: --state refuses a file that is not a memory, writing nothing"

# A caption's points are pixels of the screen recorded: at 192 dots an inch its capitals are
# twice as tall as at 96.
convert -size 320x240 xc:'#203050' -type truecolor plain.png
printf '[Set]\r\nStetchImage=1\r\nImageInterval=3\r\n[Caption]\r\nPosition=3\r\nFontName=DejaVu Sans\r\nFontSize=24\r\nFontColor=16777215\r\n[Pictures]\r\n%s/plain.png=1\r\n[captions]\r\nplain.png=HHHH\r\n' "$PWD" >caption.002
for dpi in 96 192; do
  rm -rf "dpi$dpi" && mkdir "dpi$dpi"
  "$lumora" record caption.002 --dpi $dpi --size 640x480 --seconds 2 "dpi$dpi" 2>/dev/null
  last=$(ls "dpi$dpi" | sort | tail -1)
  convert "dpi$dpi/$last" -fuzz 20% -fill black +opaque white -trim -format '%h\n' info: >"height$dpi"
done
python3 -c '
a, b = (int(open(f).read()) for f in ("height96", "height192"))
assert a >= 8 and 1.9 <= b / a <= 2.1, (a, b)
print(f"ok: captions at 96 and 192 dots an inch: capitals {a} and {b} pixels tall")'
fails "--dpi takes" "$lumora" record caption.002 --dpi 20 x.gif

# Dates from the photo in the user's words, in the form the show asks for; a camera's
# boilerplate is no caption; inspect gives each picture's date, place and caption as shown.
convert -size 64x48 xc:'#336699' plain.jpg
python3 "$here/exif-jpeg.py" plain.jpg taken.jpg description="OLYMPUS DIGITAL CAMERA" make=OLYMPUS \
  taken="2024:07:14 05:32:10" offset=+01:00 gps=41.14961,-8.61099
caption_of() {  # DateFormat [environment...]: the caption inspect gives the photo (parts: $PARTS)
  local form=$1
  shift
  printf '[Set]\r\nImageInterval=3\r\n[Caption]\r\nPosition=3\r\nCaptionFromMetadata=1\r\nDateFormat=%s\r\nCaptionParts=%s\r\n[Pictures]\r\n%s/taken.jpg=1\r\n' \
    "$form" "${PARTS:-}" "$PWD" >dated.002
  : >dated.scr
  env "$@" "$lumora" inspect dated.scr 2>/dev/null >inspected.json
  python3 -c '
import json, sys
p = json.load(sys.stdin)["PictureDetails"][0]
assert p["Taken"] == "2024-07-14T05:32:10+01:00" and abs(p["Latitude"] - 41.14961) < 1e-4 and abs(p["Longitude"] + 8.61099) < 1e-4, p
assert p["Place"] == "Porto, Portugal", p
print(p["Caption"])' <inspected.json
}
[ "$(caption_of 0)" = "2024-07-14 05:32" ]
[ "$(PARTS="place date" caption_of 3)" = "Porto, Portugal · 2024" ]
[ "$(caption_of 1 LC_ALL=C.UTF-8)" = "14 July 2024" ]
[ "$(caption_of 2 LC_ALL=C.UTF-8)" = "July 2024" ]
[ "$(caption_of 3)" = "2024" ]
# A second locale, compiled here: the month in its words. (The C library loses a few bytes
# when it loads a locale from LOCPATH, which the leak checker would count against us.)
if localedef -i de_DE -f UTF-8 "$PWD/de_DE.UTF-8" 2>/dev/null; then
  printf 'leak:__argz_add_sep\n' >locpath.supp
  german=(LOCPATH="$PWD" LC_ALL=de_DE.UTF-8 LSAN_OPTIONS=suppressions="$PWD/locpath.supp")
  [ "$(caption_of 2 "${german[@]}")" = "Juli 2024" ]
  [ "$(caption_of 1 "${german[@]}")" = "14 Juli 2024" ]
  echo "ok: dates taken in two locales' words, boilerplate left out"
else
  echo "SKIPPED: the German locale cannot be compiled here (no locale sources): dates in one locale only"
fi

# inspect says of each picture which other it is a copy of: the largest of each photo's copies.
convert "$samples/Glacier.jpg" -resize 50% small-glacier.jpg
printf '[Set]\r\nImageInterval=3\r\n[Pictures]\r\n%s/small-glacier.jpg=1\r\n%s/Glacier.jpg=1\r\n%s/Dunes.jpg=1\r\n' \
  "$PWD" "$samples" "$samples" >copies.002
: >copies.scr
"$lumora" inspect copies.scr 2>/dev/null | python3 -c '
import json, sys
d = {p["Path"].rsplit("/", 1)[1]: p.get("CopyOf", "").rsplit("/", 1)[-1] for p in json.load(sys.stdin)["PictureDetails"]}
assert d == {"small-glacier.jpg": "Glacier.jpg", "Glacier.jpg": "", "Dunes.jpg": ""}, d'
echo "ok: inspect names each copy's photo"

# A show's folder with [Set] PhotosOnly and ExcludePictures: what no camera made (by its name as
# the folder is listed, by its details when dealt) and what the patterns match never shows.
mkdir -p sieve
convert -size 64x48 xc:red -quality 95 red0.jpg
convert -size 64x48 xc:yellow -quality 95 yellow0.jpg
convert -size 64x48 xc:blue -quality 95 blue0.jpg
python3 "$here/exif-jpeg.py" red0.jpg sieve/red.jpg make=Canon taken="2024:07:14 05:32:10"
python3 "$here/exif-jpeg.py" yellow0.jpg sieve/yellow.jpg make=Canon
python3 "$here/exif-jpeg.py" blue0.jpg sieve/Screenshot_20240714.jpg make=Canon
convert -size 64x48 xc:lime -type truecolor sieve/green.png
colours_shown() {  # PhotosOnly ExcludePictures: the colours the frames show
  printf '[Set]\r\nImageInterval=1\r\nStetchImage=1\r\nRandomImage=1\r\nPhotosOnly=%s\r\nExcludePictures=%s\r\n[Pictures]\r\n%s/sieve/=1\r\n' \
    "$1" "$2" "$PWD" >sieved.002
  rm -rf sframes && mkdir sframes
  "$lumora" record sieved.002 --size 32x24 --seconds 16 sframes 2>/dev/null
  for f in sframes/*.bmp; do convert "$f" -gravity center -crop 4x4+0+0 +repage -scale 1x1! \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info:; done |
    awk '{ c = "other" }
         $1 > 200 && $2 < 60 && $3 < 60 { c = "red" }   $1 < 60 && $2 > 200 && $3 < 60 { c = "lime" }
         $1 > 200 && $2 > 200 && $3 < 60 { c = "yellow" } $1 < 60 && $2 < 60 && $3 > 200 { c = "blue" }
         { print c }' | sort -u | tr '\n' ' '
}
shown=$(colours_shown 1 'y*')
case "$shown" in *"red"*) ;; *) echo "FAILED: the photo was not shown: $shown"; exit 1 ;; esac
case "$shown" in *lime*|*yellow*|*blue*) echo "FAILED: shown despite the sieve: $shown"; exit 1 ;; esac
shown=$(colours_shown 0 '')
case "$shown" in *lime*) ;; *) echo "FAILED: without the keys the drawing did not show: $shown"; exit 1 ;; esac
echo "ok: a show's folder leaves out what no camera made and what its patterns match"
