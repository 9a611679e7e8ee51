#!/usr/bin/env bash
# The real .scr under Wine: a show of the sample pictures fills the screen and changes; a
# second copy ends at once; a key ends the show after the author's message; the exit code is 0.
set -euo pipefail
scr=$1 here=$2 samples=$3
source "$here/wine-env.sh"
wine_env_sample_show show "$samples" "$scr"
xdotool mousemove 512 384  # keys go to the window under the pointer: the show's
wine "Sample Show.scr" /s &
pid=$!
wait_for_window "Screen Show" >/dev/null
# Pictures arrive over the tiled background, then change.
screen_shows_pictures_and_moves_on
# A second copy, in any mode, ends at once without a window.
start=$(date +%s)
wine "Sample Show.scr" /s
wine "Sample Show.scr" /c
[ $(( $(date +%s) - start )) -lt 10 ]
kill -0 "$pid"
key_ends_show_after_message
