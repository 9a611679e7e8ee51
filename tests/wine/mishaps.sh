#!/usr/bin/env bash
# What happens to a PC while a show runs, and what its user sees afterwards: the pictures change
# under the show (deleted, cut short, replaced by another, while shown or decoded ahead), and
# the show's memory cannot be written (its file made read-only). The show goes on with what it
# can read, moves on, and ends on a key after its message; the memory that was there stays as
# it was, and nothing half-written is left beside it.
set -euo pipefail
scr=$1 here=$2 samples=$3
source "$here/wine-env.sh"
wine_env_work mishaps
cp "$scr" "$work/Mishap.scr"
names=("Candy.jpg" "Dunes.jpg" "Glacier.jpg" "Evening Sky.jpg" "Coral Reef.jpg" "Small Sun.jpg")
for n in "${names[@]}"; do cp "$samples/$n" "$work/"; done
cd "$work"
data_file() {  # order
  { printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nRandomImage=%s\r\nnagText=Bye\r\n[Pictures]\r\n' "$1"
    for n in "${names[@]}"; do printf '%s=1\r\n' "$n"; done; } >Mishap.002
}
local_data=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')")
shows="$local_data/Lumora/Shows"
wine_env_work_extra='chmod -R u+w "$shows" 2>/dev/null'
rm -rf "$local_data/Lumora"
xdotool mousemove 512 384

# The pictures change while the show runs: each round one is deleted, one cut short and one
# replaced by another, and the ones of the round before come back.
data_file 0
start_show "Screen Show" Mishap.scr /s
screen_shows_pictures_and_moves_on
for round in 0 1 2 3 4 5; do
  a=${names[$((round % 6))]} b=${names[$(((round + 1) % 6))]} c=${names[$(((round + 2) % 6))]}
  for n in "${names[@]}"; do cp "$samples/$n" "$work/$n.new" && mv "$work/$n.new" "$work/$n"; done
  rm -f "$work/$a"
  head -c 3000 "$samples/$b" >"$work/$b.new" && mv "$work/$b.new" "$work/$b"
  cp "$samples/Candy.jpg" "$work/$c.new" && mv "$work/$c.new" "$work/$c"
  sleep 1.5
  kill -0 "$pid" || { echo "the show ended while its pictures changed"; exit 1; }
done
screen_shows_pictures_and_moves_on
key_ends_show_after_message
for n in "${names[@]}"; do cp "$samples/$n" "$work/"; done
echo "the show went on while its pictures were deleted, cut short and replaced"

# The memory cannot be written: the one there stays whole, the show goes on.
data_file 1
start_show "Screen Show" Mishap.scr /s
screen_shows_pictures_and_moves_on
key_ends_show_after_message
memory=$(ls "$shows"/*.deck)
before=$(sha256sum <"$memory")
chmod a-w "$memory"
start_show "Screen Show" Mishap.scr /s
screen_shows_pictures_and_moves_on
sleep 6  # four pictures and more: the show has tried to write its memory
screen_shows_pictures_and_moves_on
key_ends_show_after_message
[ "$(sha256sum <"$memory")" = "$before" ] || { echo "the read-only memory was written"; exit 1; }
[ "$(ls -A "$shows")" = "$(basename "$memory")" ] || { echo "beside the memory:"; ls -la "$shows"; exit 1; }
chmod u+w "$memory"
echo "a memory that cannot be written stays as it was, nothing left beside it, and the show goes on"
