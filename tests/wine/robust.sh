#!/usr/bin/env bash
# The show stays the user's under trouble: while a picture's decode is held up, the window
# still answers, and a key ends the show before the decode is done; paints that fail for want
# of memory are dropped and the show goes on.
set -euo pipefail
scr=$1 here=$2 samples=$3
source "$here/wine-env.sh"
wine_env_sample_show robust "$samples" "$scr"
xdotool mousemove 512 384

# Every picture's read is held until the test lets it go: the show has nothing to show yet.
held="$(winpath "$work")\\Candy.jpg"
{
  printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nRandomImage=0\r\nnagText=Held$$up\r\n'
  printf '[Pictures]\r\n%s=1\r\n' "$held"
} >"Sample Show.002"
: >"$work/Candy.jpg.hold"
LUMORA_TEST_HOLD_READS=$held wine "Sample Show.scr" /s &
pid=$!
wait_for_window "Screen Show" >/dev/null
sleep 3  # turn after turn finds the picture still decoding
key_ends_show_after_message
[ -f "$work/Candy.jpg.hold" ]
echo "the show ended while its picture's decode was still held"
rm -f "$work/Candy.jpg.hold"

# Every third paint fails as one short of memory would: the show goes on, and ends by a key.
cp "$samples/Sample Show.002" "Sample Show.002"
LUMORA_TEST_FAIL_PAINTS=3 wine "Sample Show.scr" /s &
pid=$!
wait_for_window "Screen Show" >/dev/null
screen_shows_pictures_and_moves_on
kill -0 "$pid"
key_ends_show_after_message
