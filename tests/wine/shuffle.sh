#!/usr/bin/env bash
# The shuffle remembered between starts by the real saver: three starts of a show of six
# pictures, each ended by a key after two pictures, show six different pictures; the memory is
# a file under the user's local application data; RememberOrder=0 writes none.
set -euo pipefail
scr=$1 here=$2 lumora=$3
source "$here/wine-env.sh"
wine_env_work shuffle
cp "$scr" "$work/Shuffle.scr"
cd "$work"
colours=(ff0000 00ff00 0000ff ffff00 00ffff ff00ff)
python3 - "${colours[@]}" <<'PY'
import struct, sys
for i, hex_ in enumerate(sys.argv[1:]):
    r, g, b = (int(hex_[k:k + 2], 16) for k in (0, 2, 4))
    row = bytes((b, g, r)) * 64
    head = b"BM" + struct.pack("<IHHI", 54 + len(row) * 64, 0, 0, 54)
    head += struct.pack("<IiiHHIIiiII", 40, 64, 64, 1, 24, 0, len(row) * 64, 2835, 2835, 0, 0)
    open(f"p{i}.bmp", "wb").write(head + row * 64)
lines = ["[Set]", "RandomImage=1", "ImageInterval=1", "EffectSpeed2=1", "[Pictures]"]
lines += [f"p{i}.bmp=1" for i in range(len(sys.argv) - 1)]
open("Shuffle.002", "w").write("\r\n".join(lines) + "\r\n")
PY

# Memories of earlier runs' shows (in other work folders) are not this one's.
local_data=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')")
rm -rf "$local_data/Lumora"

# The colour in the middle of the screen, where the show centres its small pictures.
middle() { import -window root -crop 1x1+512+384 -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#' | tr A-F a-f; }
# Starts the show, waits until it has shown two of the pictures, ends it with a key, and
# prints what it showed.
two_pictures() {
  local seen=() c deadline
  xdotool mousemove 512 384
  start_show "Screen Show" Shuffle.scr /s || return 1
  deadline=$((SECONDS + 60))
  while [ ${#seen[@]} -lt 2 ] && [ $SECONDS -lt $deadline ]; do
    c=$(middle)
    if [[ " ${colours[*]} " == *" $c "* ]] && [[ " ${seen[*]} " != *" $c "* ]]; then seen+=("$c"); fi
    sleep 0.1
  done
  xdotool key space
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  wait "$pid"
  pid=""
  echo "${seen[@]}"
}

all=()
for start in 1 2 3; do
  shown=$(two_pictures) || { echo "FAILED: start $start: the show's window never came"; exit 1; }
  echo "start $start showed: $shown"
  [ "$(wc -w <<<"$shown")" = 2 ] || { echo "FAILED: start $start did not show two pictures"; exit 1; }
  all+=($shown)
done
distinct=$(printf '%s\n' "${all[@]}" | sort -u | wc -l)
[ "$distinct" = 6 ] || { echo "FAILED: three starts showed $distinct different pictures, not 6"; exit 1; }
echo "ok: three starts of two pictures showed the six pictures"

files=("$local_data"/Lumora/Shows/*.deck)
[ ${#files[@]} = 1 ] && [ -f "${files[0]}" ] || { echo "FAILED: no memory in $local_data/Lumora/Shows"; exit 1; }
wine "$lumora" inspect --no-check --state "$(winpath "${files[0]}")" Shuffle.scr | tr -d '\r' | python3 -c '
import json, sys
s = json.load(sys.stdin)["State"]
assert s["Remembered"] and s["Pictures"] == 6, s'
echo "ok: the memory is $(basename "${files[0]}") in %LOCALAPPDATA%\\Lumora\\Shows"

# RememberOrder=0: nothing is read or written.
rm -f "${files[0]}"
sed -i 's/^RandomImage=1/RememberOrder=0\r\nRandomImage=1/' Shuffle.002
two_pictures >/dev/null || { echo "FAILED: the show's window never came"; exit 1; }
[ ! -e "${files[0]}" ] || { echo "FAILED: RememberOrder=0 wrote ${files[0]}"; exit 1; }
echo "ok: RememberOrder=0 remembers nothing"
