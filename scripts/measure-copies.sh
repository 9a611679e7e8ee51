#!/usr/bin/env bash
# How well make-show knows copies of a photo: each sample picture with what a phone, a messenger
# and an editor make of it (half the size, quality 60, a 1600 px copy, 2 % cropped off each
# side) among N different pictures (ImageMagick's plasma fractals, each of its own seed and
# size, photo-like in their detail): every copy must be found, and no two different pictures
# taken for one another.
#   bash scripts/measure-copies.sh [N]      (1000 unless given; needs build/native/lumora)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-1000}
lumora="$root/build/native/lumora"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/pictures/copies" "$work/pictures/others"
originals=0
for f in "$root"/samples/show/*.jpg "$root"/samples/show/*.webp "$root"/samples/show/*.bmp "$root"/samples/show/Plasma.gif \
         "$root"/samples/show/Tiles.gif; do
  base=$(basename "${f%.*}" | tr -c 'A-Za-z0-9\n' '_')
  cp "$f" "$work/pictures/copies/$base.${f##*.}"
  convert "$f" -resize 50% "$work/pictures/copies/$base-half.jpg"
  convert "$f" -quality 60 "$work/pictures/copies/$base-q60.jpg"
  convert "$f" -resize 1600x -quality 75 "$work/pictures/copies/$base-1600.jpg"
  convert "$f" -gravity center -crop 96%x96%+0+0 +repage "$work/pictures/copies/$base-crop.jpg"
  originals=$((originals + 1))
done
for i in $(seq 1 "$n"); do
  w=$((320 + (i * 37) % 480)) h=$((240 + (i * 53) % 360))
  convert -seed "$i" -size "${w}x$h" plasma: -quality 85 "$work/pictures/others/plasma-$i.jpg"
done
# Every picture in the show, then inspect's word on which each copies (make-show's report lists
# only the first 30 it leaves out).
"$lumora" make-show --name Copies --pictures "$work/pictures" --link --keep-duplicates \
  --saver "$root/build/win64/Lumora.scr" --64-bit "$work/show" >/dev/null
"$lumora" inspect "$work/show/Copies.scr" 2>/dev/null | python3 -c '
import json, re, sys
photos, n = int(sys.argv[1]), int(sys.argv[2])
def photo(path):  # the sample a copy was made of; None for the different pictures
    m = re.search(r"/copies/(.*?)(-(half|q60|1600|crop))?\.[a-z]+$", path)
    return m.group(1) if m else None
details = json.load(sys.stdin)["PictureDetails"]
groups = {}
for p in details:
    groups.setdefault(p.get("CopyOf", p["Path"]), []).append(p["Path"])
found = wrong = 0
for kept, members in groups.items():
    names = {photo(m) for m in members}
    if len(members) > 1 and (None in names or len(names) > 1):
        wrong += len(members) - 1
        print("false pair:", members)
    elif photo(kept):
        found += len(members) - 1
print(f"copies: {found} of {photos * 4} found ({photos} photos, 4 copies each)")
print(f"different pictures: {n} plasma pictures and the {photos} photos; pictures taken for a copy of another: {wrong}")
sys.exit(0 if found == photos * 4 and wrong == 0 else 1)' "$originals" "$n"
