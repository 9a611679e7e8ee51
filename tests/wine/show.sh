#!/usr/bin/env bash
# The real .scr under Wine: a show of the sample pictures fills the screen and changes; a
# second copy ends at once; a key ends the show after the author's message; the exit code is 0.
set -euo pipefail
scr=$1 here=$2 samples=$3
source "$here/wine-env.sh"
wine_env_sample_show show "$samples" "$scr"
xdotool mousemove 512 384  # keys go to the window under the pointer: the show's
start_show "Screen Show" "Sample Show.scr" /s
# Pictures arrive over the tiled background, then change.
screen_shows_pictures_and_moves_on
# A second copy, in any mode, ends at once without a window.
start=$(date +%s)
wine "Sample Show.scr" /s
wine "Sample Show.scr" /c
[ $(( $(date +%s) - start )) -lt 10 ]
kill -0 "$pid"
key_ends_show_after_message

# A clip and a picture: the clip (a grey ramp, enlarged to the screen) plays in its turn, its
# frames one after another, between turns of the picture (red).
bash "$here/../fixtures/make-clips.sh" "$work/clips" >/dev/null
convert -size 320x240 xc:'#c00000' "$work/red.jpg"
printf '[Set]\r\nImageInterval=2\r\nEffectSpeed2=1\r\nRandomImage=0\r\nStetchImage=1\r\nnagText=Bye\r\n[Pictures]\r\n%s=1\r\n[Video]\r\n%s=1\r\n' \
  "$(winpath "$work/red.jpg")" "$(winpath "$work/clips/ramp.mp4")" >"Clip Show.002"
cp "Sample Show.scr" "Clip Show.scr"
start_show "Screen Show" "Clip Show.scr" /s
greys=""
for _ in $(seq 60); do
  import -window root "$work/c.png"
  # The middle of the screen: a grey level (of the clip), or nothing (the picture, or a frame of
  # a transition, whose colours differ).
  greys+=" $(convert "$work/c.png" -gravity center -crop 64x64+0+0 -format \
    '%[fx:abs(mean.r - mean.g) < 0.03 && abs(mean.g - mean.b) < 0.03 && mean.r > 0.03 ? floor(mean.r * 16) : -1]' info:)"
  levels=$(tr ' ' '\n' <<<"$greys" | grep -v -- -1 | sort -u | grep -c . || true)
  [ "$levels" -ge 3 ] && break
done
echo "the clip's grey levels seen: $greys"
[ "$levels" -ge 3 ] || { echo "the clip did not play"; exit 1; }
key_ends_show_after_message
echo "a clip plays in its turn"
