#!/usr/bin/env bash
# `lumora make-show` as a user meets it: a made show is what the saver loads (the same
# pictures, music and settings, through inspect), names of every kind survive the Windows code
# page, and nothing is written for an empty folder or over an existing show.
#   make-show.sh LUMORA SAMPLES
set -euo pipefail
lumora=$1 samples=$2
source "$(dirname "${BASH_SOURCE[0]}")/tool-env.sh"

# A stand-in saver and MP3 library: make-show copies them and reads only their architecture.
python3 - <<'PY'
import struct
def pe(path, machine):
    h = bytearray(0x200); h[0:2] = b"MZ"; struct.pack_into("<I", h, 0x3C, 0x80)
    h[0x80:0x84] = b"PE\0\0"; struct.pack_into("<H", h, 0x84, machine)
    open(path, "wb").write(bytes(h))
import os
os.makedirs("saver32", exist_ok=True); os.makedirs("saver64/mpegdll", exist_ok=True)
pe("saver32/Lumora.scr", 0x14C); pe("saver32/mpegdll.dll", 0x14C)
pe("saver64/Lumora.scr", 0x8664); pe("saver64/mpegdll/mpegdll.dll", 0x8664)
PY

# Photos as people keep them: spaces, accents, other scripts, letter case, nested folders.
mkdir -p "photos/Été 2026/deeper" photos/Sub music
cp "$samples/Evening Sky.jpg" "photos/Evening Sky.jpg"
cp "$samples/Plasma.gif" "photos/Café=Bar.gif"
cp "$samples/Dunes.jpg" "photos/Дюны.jpg"
cp "$samples/Green Sun.bmp" "photos/Sun 🌞.bmp"
cp "$samples/Glacier.jpg" "photos/Été 2026/Glacier.JPEG"
cp "$samples/Candy.jpg" "photos/Été 2026/deeper/candy.jpg"
cp "$samples/Coral Reef.jpg" "photos/Sub/CANDY.jpg"
cp "$samples/Small Sun.jpg" "photos/Sub/Дюны.jpg"
echo notes >photos/notes.txt
echo notes >photos/more.doc
printf 'ftypqt' >photos/IMG_0001.MOV
printf '<plist/>' >photos/IMG_0001.AAE
echo "not a picture" >photos/fake.jpg
: >photos/empty.bmp
printf 'ID3fake' >"music/Theme ü.mp3"
printf 'RIFF....WAVEfmt ' >music/tone.wav
printf 'plain text' >music/broken.wav

"$lumora" make-show --name "Holiday Sé" --pictures photos --subfolders --music music \
  --saver saver32/Lumora.scr --author "Ana Sé" --exit-message $'Thanks\nfor watching' \
  --interval 9 --speed 2 --order list --picture-size fill --captions bottom --caption-extensions \
  --background ff8000 --exit-on escape --transitions 1-5,127 show >made.txt 2>made-err.txt
cat made.txt
grep -q "^Holiday Sé: 8 pictures" made.txt
grep -q "2 music tracks" made.txt
for why in "photos/fake.jpg: not a JPEG file" "photos/empty.bmp: empty" "photos/notes.txt: not a kind of picture the saver shows$" \
           "photos/IMG_0001.MOV: a video: videos are not shown yet" "music/broken.wav: not a WAVE file"; do
  grep -q "$why" made-err.txt || { echo "FAILED: no word of $why"; cat made-err.txt; exit 1; }
done
# The kinds the saver takes are said once; a sidecar is passed over as the system's files are.
[ "$(grep -c '\.jpg, \.jpeg' made-err.txt)" = 1 ] || { echo "FAILED: the kinds said more than once"; cat made-err.txt; exit 1; }
! grep -q "IMG_0001.AAE" made-err.txt
grep -q "^1 file of the system's, hidden ones and sidecars" made.txt
# An empty file is "empty" wherever it is checked.
printf '[Pictures]\r\n%s/photos/empty.bmp=1\r\n%s/photos/Evening Sky.jpg=1\r\n' "$PWD" "$PWD" >empty-check.002 && : >empty-check.scr
"$lumora" inspect empty-check.scr 2>/dev/null | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert [u["Reason"] for u in d["Unshowable"]] == ["empty"], d["Unshowable"]'

cmp saver32/Lumora.scr "show/Holiday Sé.scr"
cmp saver32/mpegdll.dll show/mpegdll.dll
# The data file is in Windows-1252: the name's é is one byte.
grep -aq $'^ScrName=Holiday S\xe9\r$' "show/Holiday Sé.002"
"$lumora" inspect "show/Holiday Sé.scr" >inspect.json
python3 - "$work/show" <<'PY'
import filecmp, json, os, sys
show = sys.argv[1]
d = json.load(open("inspect.json"))
s = d["Settings"]
def check(what, got, want):
    if got != want:
        sys.exit("FAILED: %s: %r, not %r" % (what, got, want))
# In list order: each folder's files by name, then its subfolders; copies under names the code
# page holds, distinct without regard to case.
want = ["Café=Bar.gif", "Evening Sky.jpg", "Sun _.bmp", "____.jpg", "CANDY.jpg", "____ (2).jpg",
        "Glacier.JPEG", "candy (2).jpg"]
check("pictures", d["Pictures"], [show + "/Pictures\\" + n for n in want])
check("music", d["Music"], [show + "/Music\\" + n for n in ["Theme ü.mp3", "tone.wav"]])
check("dropped", d["Dropped"], [])
sources = ["Café=Bar.gif", "Evening Sky.jpg", "Sun 🌞.bmp", "Дюны.jpg", "Sub/CANDY.jpg", "Sub/Дюны.jpg",
           "Été 2026/Glacier.JPEG", "Été 2026/deeper/candy.jpg"]
for name, source in zip(want, sources):
    if not filecmp.cmp(os.path.join(show, "Pictures", name), os.path.join("photos", source), shallow=False):
        sys.exit("FAILED: Pictures/%s is not a copy of %s" % (name, source))
for key, value in {"ScrName": "Holiday Sé", "Author": "Ana Sé", "nagText": "Thanks$$for watching",
                   "ImageInterval": 9, "EffectSpeed2": 2, "RandomImage": False, "StetchImage": True,
                   "Position": 3, "BackgroundColor": 0x0080FF, "PlayMusic": True, "OnlyEscKeyExit": True,
                   "MouseMove": False, "MousePress": False, "MediaRelativeToSaver": True,
                   "MediaPlayerMp3": False, "FontName": "Arial", "FontSize": 20}.items():
    check(key, s[key], value)
check("transitions", d["Transitions"], [1, 2, 3, 4, 5, 127])
data = open(os.path.join(show, "Holiday Sé.002"), "rb").read()
text = data.decode("cp1252", "replace")
# A renamed copy is captioned with its original name, in UTF-8 where the code page lacks it.
for entry in ["Glacier.JPEG=Glacier.JPEG".encode(), "candy (2).jpg=candy.jpg".encode(),
              "____.jpg=Дюны.jpg".encode(), "____ (2).jpg=Дюны.jpg".encode(), "Sun _.bmp=Sun 🌞.bmp".encode()]:
    if b"\r\n" + entry + b"\r\n" not in data:
        sys.exit("FAILED: no %r in the captions section:\n%s" % (entry, text))
if "\r\nCafé=Bar.gif=" in text:
    sys.exit("FAILED: the captions section:\n" + text)
print("ok: the made show loads as it was asked for:", len(d["Pictures"]), "pictures")
PY

# With --no-subfolders only the folder itself; the 64-bit saver brings its own library.
"$lumora" make-show --name Flat --pictures photos --no-subfolders --music music --saver saver64/Lumora.scr --64-bit flat >flat.txt 2>&1
grep -q "^.*photos: 4 pictures in its subfolders left out by --no-subfolders$" flat.txt || { cat flat.txt; exit 1; }
"$lumora" inspect flat/Flat.scr | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert [p.rsplit("\\", 1)[1] for p in d["Pictures"]] == ["Café=Bar.gif", "Evening Sky.jpg", "Sun _.bmp", "____.jpg"], d["Pictures"]
s = d["Settings"]
assert s["Position"] == 0 and s["KeyboardPress"] and s["MousePress"] and s["MouseMove"] and not s["OnlyEscKeyExit"], s'
cmp saver64/mpegdll/mpegdll.dll flat/mpegdll.dll
echo "ok: one folder, the 64-bit saver"

# Linked: the entries name the originals, and what the code page cannot hold is left out.
"$lumora" make-show --name Linked --pictures photos --no-subfolders --link --saver saver32/Lumora.scr linked >/dev/null 2>linked-err.txt
grep -q "Дюны.jpg: its path cannot be written in the Windows code page" linked-err.txt
"$lumora" inspect linked/Linked.scr | python3 -c '
import json, os, sys
d = json.load(sys.stdin)
want = [os.path.abspath("photos/" + n) for n in ["Café=Bar.gif", "Evening Sky.jpg"]]
assert d["Pictures"] == want, d["Pictures"]
assert not d["Settings"]["MediaRelativeToSaver"] and not d["Dropped"]'
[ ! -e linked/Pictures ]
# A name cannot write lines of its own into the data file.
mkdir odd
cp "$samples/Candy.jpg" "odd/a.jpg"
cp "$samples/Dunes.jpg" "odd/b.jpg"$'\n''[Transitions]'$'\n''3=0'$'\n''x.jpg'
"$lumora" make-show --name Odd --pictures odd --link --saver saver32/Lumora.scr odd-linked >/dev/null 2>odd-err.txt
grep -q "holds a control character" odd-err.txt
"$lumora" make-show --name Odd --pictures odd --saver saver32/Lumora.scr odd-copied >/dev/null 2>&1
for show in odd-linked/Odd odd-copied/Odd; do
  "$lumora" inspect "$show.scr" | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert 1 in d["Transitions"] and len(d["Pictures"]) == int(sys.argv[1]), d' \
    "$([ "$show" = odd-linked/Odd ] && echo 1 || echo 2)"
done
echo "ok: a linked show; names cannot write lines"

# Nothing is written for nothing to show, over an existing show, or from bad options.
mkdir -p empty/inner
echo text >empty/readme.txt
fails "no picture the saver can show" "$lumora" make-show --name E --pictures empty --subfolders --saver saver32/Lumora.scr none
[ ! -e none ] || { echo "FAILED: an empty show was written"; exit 1; }
fails "exists already: give --replace" "$lumora" make-show --name Flat --pictures photos --saver saver32/Lumora.scr flat
cmp saver64/Lumora.scr flat/Flat.scr
# Replaced from a smaller folder, under another name: the show holds what its data file lists,
# and the user's own files stay.
echo mine >flat/my-notes.txt
echo mine >flat/Pictures/mine.txt
"$lumora" make-show --name Flatter --pictures photos/Sub --saver saver32/Lumora.scr --replace flat >replaced.txt 2>&1
grep -q "^replaced: 8 files of the earlier show removed$" replaced.txt || { cat replaced.txt; exit 1; }
[ "$(cd flat && find . -type f | sort | tr '\n' ' ')" = "./Flatter.002 ./Flatter.scr ./Pictures/CANDY.jpg ./Pictures/____.jpg ./Pictures/mine.txt ./my-notes.txt " ] ||
  { echo "FAILED: the replaced show holds:"; find flat -type f; exit 1; }
cmp saver32/Lumora.scr flat/Flatter.scr
# A show made again inside its own picture folder does not take its earlier copies.
"$lumora" make-show --name In --pictures photos --subfolders --saver saver32/Lumora.scr photos/show >/dev/null 2>&1
"$lumora" make-show --name In --pictures photos --subfolders --saver saver32/Lumora.scr --replace photos/show \
  2>/dev/null | grep -q "^In: 8 pictures"
rm -r photos/show
fails "is not a 64-bit saver" "$lumora" make-show --name X --pictures photos --saver saver32/Lumora.scr --64-bit x
fails "is not a Windows program" "$lumora" make-show --name X --pictures photos --saver photos/notes.txt x
fails "--name must be a file name" "$lumora" make-show --name "a/b" --pictures photos --saver saver32/Lumora.scr x
fails "--name must be a file name" "$lumora" make-show --name "a~b" --pictures photos --saver saver32/Lumora.scr x
fails "--interval takes" "$lumora" make-show --name X --pictures photos --interval 0 x
fails "--transitions takes" "$lumora" make-show --name X --pictures photos --transitions 5-2 x
fails "is not a folder" "$lumora" make-show --name X --pictures nowhere --saver saver32/Lumora.scr x
[ ! -e x ]
echo "ok: nothing written where nothing should be"

# Names the data file or Windows would read otherwise are renamed; the captions keep them.
mkdir names
for n in "[2019] Beach.jpg" ";note.jpg" "CON.jpg" "com1.tar.jpg" " lead.jpg" "Lpt9 .jpg"; do cp "$samples/Candy.jpg" "names/$n"; done
cp "$samples/Sample Show.002" names/.hidden.jpg; : >names/Thumbs.db; : >names/desktop.ini
head -c 3000 "$samples/Dunes.jpg" >names/cut.jpg
"$lumora" make-show --name N --pictures names --captions bottom --keep-duplicates --saver saver32/Lumora.scr named >named.txt 2>named-err.txt
grep -q "names/cut.jpg: damaged or cut short" named-err.txt || { cat named-err.txt; exit 1; }
grep -q "^3 files of the system's, hidden ones and sidecars" named.txt || { cat named.txt; exit 1; }
"$lumora" inspect named/N.scr | python3 -c '
import json, sys
d = json.load(sys.stdin)
got = sorted(p.rsplit("\\", 1)[1] for p in d["Pictures"])
want = sorted(["_2019] Beach.jpg", "_note.jpg", "CON_.jpg", "com1_.tar.jpg", "_lead.jpg", "Lpt9 _.jpg"])
assert got == want, got'
python3 - named/N.002 <<'PY'
import sys
data = open(sys.argv[1], "rb").read().decode("cp1252")
lines = data.split("\r\n")
for want in ["_2019] Beach.jpg=[2019] Beach", "_note.jpg=;note", "CON_.jpg=CON", "com1_.tar.jpg=com1.tar",
             "Lpt9 _.jpg=Lpt9 "]:
    assert want in lines, (want, lines)
PY
# --link leaves out what a data file cannot name, and makes the rest.
cp "$samples/Candy.jpg" names/$'del\x7f.jpg'
"$lumora" make-show --name L --pictures names --link --keep-duplicates --saver saver32/Lumora.scr del-linked >/dev/null 2>del-err.txt
grep -q "holds a control character" del-err.txt
[ -f del-linked/L.002 ]
echo "ok: names renamed so the data file means what it says"

# A picture folder inside the show folder is refused before anything is touched.
mkdir -p again/Pictures
cp "$samples/Candy.jpg" "again/Pictures/x:y.jpg"; cp "$samples/Dunes.jpg" again/Pictures/x_y.jpg
cp -r again again-before
fails "is inside" "$lumora" make-show --name A --pictures again/Pictures --replace --saver saver32/Lumora.scr again
diff -r again again-before
echo "ok: a show is never made over its own pictures"

# One picture, captions from the photos, a folder whose pictures lie in subfolders.
mkdir -p one/trip/day1
cp "$samples/Candy.jpg" one/only.jpg; cp "$samples/Dunes.jpg" one/trip/day1/d.jpg
"$lumora" make-show --name One --pictures one --no-subfolders --captions-from metadata --saver saver32/Lumora.scr one-show >one.txt
grep -q "^One: 1 picture (" one.txt
grep -q "one: 1 picture in its subfolders left out by --no-subfolders" one.txt
# Phone and camera folders are nested: their subfolders are taken unless told otherwise.
"$lumora" make-show --name Two --pictures one --saver saver32/Lumora.scr two-show | grep -q "^Two: 2 pictures ("
grep -aq $'^CaptionFromMetadata=1\r$' one-show/One.002
grep -aq $'^Position=3\r$' one-show/One.002
! grep -aq '^CaptionParts' one-show/One.002
# The parts of a caption and their order; every word a part, each once.
"$lumora" make-show --name P --pictures one --captions-from "Place, date" --saver saver32/Lumora.scr parts-show >/dev/null
grep -aq $'^CaptionFromMetadata=1\r$' parts-show/P.002
grep -aq $'^CaptionParts=place,date\r$' parts-show/P.002
for bad in "place,weather" "date,date" ""; do
  fails "--captions-from takes" "$lumora" make-show --name P --pictures one --captions-from "$bad" --saver saver32/Lumora.scr p2
done
echo "ok: one picture, captions from metadata or its parts, subfolders unless --no-subfolders"

# Each photo once: of a photo, its exact copy, a messenger's smaller copy and a recompressed one,
# the largest is taken and the report says of each other which it copies; --keep-duplicates
# takes them all.
mkdir -p copies/chat
cp "$samples/Glacier.jpg" copies/glacier.jpg; cp "$samples/Glacier.jpg" "copies/glacier (1).jpg"
convert "$samples/Glacier.jpg" -resize 1600x copies/large.jpg
convert "$samples/Glacier.jpg" -resize 50% copies/chat/IMG-WA0001.jpg
convert "$samples/Glacier.jpg" -quality 60 copies/chat/recompressed.jpg
cp "$samples/Dunes.jpg" copies/dunes.jpg
"$lumora" make-show --name C --pictures copies --saver saver32/Lumora.scr copies-show >copies.txt 2>copies-err.txt
grep -q "^C: 2 pictures (" copies.txt
for f in "glacier (1).jpg" glacier.jpg chat/IMG-WA0001.jpg chat/recompressed.jpg; do
  grep -qF "left out: copies/$f: a near copy of copies/large.jpg (the same photo at another size" copies-err.txt ||
    { cat copies-err.txt; exit 1; }
done
cp "$samples/Dunes.jpg" copies/dunes-again.jpg
"$lumora" make-show --name C --pictures copies --saver saver32/Lumora.scr --replace copies-show 2>copies-err.txt | grep -q "^C: 2 pictures ("
grep -qF "left out: copies/dunes.jpg: a copy of copies/dunes-again.jpg (the same bytes)" copies-err.txt
"$lumora" make-show --name C --pictures copies --keep-duplicates --saver saver32/Lumora.scr --replace copies-show |
  grep -q "^C: 7 pictures ("
echo "ok: each photo once, unless --keep-duplicates"

# Moving pictures: the keys, and none without the option; a zoom alone is refused.
"$lumora" make-show --name M --pictures one --motion --motion-zoom 25 --saver saver32/Lumora.scr motion-show >/dev/null
grep -aq $'^Motion=1\r$' motion-show/M.002
grep -aq $'^MotionZoom=25\r$' motion-show/M.002
! grep -aq '^Motion' one-show/One.002
fails "--motion-zoom goes with --motion" "$lumora" make-show --name M --pictures one --motion-zoom 25 --saver saver32/Lumora.scr m2
fails "--motion-zoom takes" "$lumora" make-show --name M --pictures one --motion --motion-zoom 41 --saver saver32/Lumora.scr m3
echo "ok: moving pictures"

# Without --saver: the saver tree that is built, and words on how to build one.
mkdir -p tree/native tree/win64
cp "$lumora" tree/native/lumora; cp saver64/Lumora.scr tree/win64/Lumora.scr
tree/native/lumora make-show --name T --pictures one tree-show >/dev/null 2>tree-err.txt
grep -q "the show gets the 64-bit one" tree-err.txt
cmp saver64/Lumora.scr tree-show/T.scr
rm tree/win64/Lumora.scr
fails "--64-bit takes a 64-bit build" tree/native/lumora make-show --name T --pictures one tree-none
grep -q "bash scripts/build.sh win32" err.txt
echo "ok: the saver that is built"

# A first look at the show as it plays.
"$lumora" make-show --name Look --pictures photos --saver saver32/Lumora.scr --preview look.gif look >look.txt 2>/dev/null
[ "$(head -c 6 look.gif)" = GIF89a ]
grep -q "^preview: look.gif" look.txt || { cat look.txt; exit 1; }
# A name beyond the code page: the files as the code page allows, the show's name as given.
"$lumora" make-show --name "Фото телефона" --pictures one --saver saver32/Lumora.scr photo-show >/dev/null
[ -f "photo-show/____ ________.scr" ] && [ -f "photo-show/____ ________.002" ]
grep -aq $'^ScrName=Фото телефона\r$' "photo-show/____ ________.002"
echo "ok: the preview"

# The setup program: a 32-bit Windows program (for either saver) made by makensis, the keys of
# its two switches in the data file; refused with --link, and the switches without it.
machine() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); o=struct.unpack_from("<I",d,0x3C)[0]; assert d[o:o+4]==b"PE\0\0"; print(hex(struct.unpack_from("<H",d,o+4)[0]))' "$1"; }
command -v makensis >/dev/null || { echo "FAILED: makensis is not installed (bash scripts/setup.sh)"; exit 1; }
"$lumora" make-show --name 'Set {up} $1' --author 'Jo "Q" ${NSISDIR}' --pictures one --saver saver64/Lumora.scr --64-bit \
    --installer "set up.exe" --no-start-menu --no-settings-prompt setup-show >setup.txt
grep -q "^installer: $PWD/set up.exe, .* MB (the show's files .* MB)$" setup.txt
[ "$(machine "set up.exe")" = 0x14c ]
grep -aq $'^Build_NotCreateIcons=1\r$' "setup-show/Set {up} \$1.002"
grep -aq $'^Build_DisableSetupPrompt=1\r$' "setup-show/Set {up} \$1.002"
[ ! -e "set up.exe.nsi" ]
# Names that are NSIS's own syntax make setup programs as any other.
for name in "Mum's Photos" "x' ;" 'a$b{c}d;#e`f' "Фото телефона" 'Sea $$ {{x}} !define'; do
  rm -rf hostile-show hostile.exe
  "$lumora" make-show --name "$name" --author "Ann 'O' \"B\" \$x" --pictures one --saver saver32/Lumora.scr \
    --installer hostile.exe hostile-show >hostile.txt 2>&1 || { echo "FAILED: the setup of $name:"; cat hostile.txt; exit 1; }
  [ "$(machine hostile.exe)" = 0x14c ]
done
echo "ok: the setup program"
# Without makensis nothing is written, and the hint says where to get it; a makensis in the
# current folder is not one on the search path, even where the path names the current folder.
printf '#!/bin/sh\ntouch ran-here\n' >makensis && chmod +x makensis
mkdir -p no-nsis-bin
for path in "$PWD/no-nsis-bin" "$PWD/no-nsis-bin::."; do
  if PATH=$path "$lumora" make-show --name N --pictures one --saver saver32/Lumora.scr --installer n.exe no-nsis \
      >out.txt 2>err.txt; then echo "FAILED: made a setup program without makensis"; exit 1; fi
  grep -q "needs NSIS's makensis on the search path (Debian: apt install nsis): nothing was written" err.txt ||
    { cat err.txt; exit 1; }
  [ ! -e no-nsis ] && [ ! -e n.exe ] && [ ! -e ran-here ] || { echo "FAILED: written or run without makensis"; exit 1; }
done
rm makensis
echo "ok: without makensis nothing is written"
fails "--installer copies the show" "$lumora" make-show --name L --pictures one --link --installer l.exe --saver saver32/Lumora.scr l1
fails "--no-start-menu goes with --installer" "$lumora" make-show --name L --pictures one --no-start-menu --saver saver32/Lumora.scr l2

# What no camera made is left out with --photos-only, and paths matching --exclude in any case;
# the report says why for each.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p sieve/junk sieve/Screenshots
convert -size 96x64 gradient:red-blue -quality 90 cam.jpg
python3 "$here/exif-jpeg.py" cam.jpg sieve/photo.jpg make=Canon model="Canon EOS R6" taken="2024:07:14 05:32:10"
convert -size 96x64 gradient:blue-red -quality 90 cam2.jpg
python3 "$here/exif-jpeg.py" cam2.jpg sieve/dated.jpg taken="2023:01:02 10:00:00"
convert -size 96x64 gradient:green-yellow sieve/drawing.png
cp sieve/photo.jpg "sieve/Screenshot_20240714-101500.jpg"
cp sieve/photo.jpg sieve/junk/a.jpg
cp sieve/photo.jpg sieve/Screenshots/s.jpg
"$lumora" make-show --name S --pictures sieve --photos-only --exclude 'JUNK/*' --saver saver32/Lumora.scr sieved \
  >out.txt 2>err.txt
[ "$(ls sieved/Pictures | sort | tr '\n' ' ')" = "dated.jpg photo.jpg " ] || { ls sieved/Pictures; exit 1; }
grep -q "Screenshot_20240714-101500.jpg: a screenshot, by its name (--photos-only)" err.txt
grep -q "Screenshots/s.jpg: a screenshot, by its name" err.txt
grep -q "drawing.png: no camera made it" err.txt
grep -q "junk/a.jpg: left out by --exclude JUNK/\*" err.txt
"$lumora" make-show --name S --pictures sieve --keep-duplicates --saver saver32/Lumora.scr unsieved >/dev/null 2>&1
[ "$(ls unsieved/Pictures | wc -l)" = 6 ]
fails "--exclude needs a pattern" "$lumora" make-show --name S --pictures sieve --exclude "" --saver saver32/Lumora.scr x
echo "ok: --photos-only and --exclude leave out what they say, and say why"

# What stands beside portraits: the fill unless told, pairs or bars as asked.
for portraits in "" fill pairs bars; do
  "$lumora" make-show --name P --pictures sieve ${portraits:+--portraits $portraits} --saver saver32/Lumora.scr \
    "portraits-$portraits" >/dev/null 2>&1
  key=$(grep -a '^PortraitMode=' "portraits-$portraits/P.002" | tr -d '\r' || true)
  case $portraits in ""|fill) want=PortraitMode=1 ;; pairs) want=PortraitMode=2 ;; bars) want="" ;; esac
  [ "$key" = "$want" ] || { echo "--portraits $portraits wrote '$key', not '$want'"; exit 1; }
done
fails "--portraits takes bars, fill or pairs" "$lumora" make-show --name P --pictures sieve --portraits half \
  --saver saver32/Lumora.scr x
echo "ok: --portraits writes the fill unless told, pairs or bars as asked"
