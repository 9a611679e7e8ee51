#!/usr/bin/env bash
# The lumora tool as a user meets it: help and version, strict option values, outputs checked
# before any work, frame folders that hold frames only, and clear words (and a failing exit)
# for a show with nothing to show.
set -euo pipefail
lumora=$1 samples=$2
source "$(dirname "${BASH_SOURCE[0]}")/tool-env.sh"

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
