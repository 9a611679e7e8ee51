#!/usr/bin/env bash
# The real .scr under Wine: a show of the sample pictures fills the screen and changes; a
# second copy ends at once; a key ends the show after the author's message; the exit code is 0.
set -euo pipefail
scr=$1 here=$2 samples=$3
source "$here/wine-env.sh"
wine_env_work show
cp -r "$samples/." "$work/"
cp "$scr" "$work/Sample Show.scr"
wine reg add "HKCU\\Software\\Corvantis\\Sample Show" /ve /d "$(winpath "$work")" /f >/dev/null
cd "$work"
xdotool mousemove 512 384  # keys go to the window under the pointer: the show's
wine "Sample Show.scr" /s &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --name "Screen Show" >/dev/null
# Pictures arrive (the background tiles and a picture give many colours), then change.
colours=0
for _ in $(seq 30); do
  import -window root "$work/a.png"
  colours=$(convert "$work/a.png" -format %k info:)
  [ "$colours" -gt 50 ] && break
  sleep 0.5
done
echo "the screen shows $colours colours"
[ "$colours" -gt 50 ]
changed=0
for _ in $(seq 20); do
  sleep 0.5
  import -window root "$work/b.png"
  if [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" != "0" ]; then changed=1; break; fi
done
echo "the show moves on: $changed"
[ "$changed" -eq 1 ]
# A second copy, in any mode, ends at once without a window.
start=$(date +%s)
wine "Sample Show.scr" /s
wine "Sample Show.scr" /c
[ $(( $(date +%s) - start )) -lt 10 ]
kill -0 "$pid"
# A key ends the show; the author's message waits for its OK.
xdotool key space
point_at_dialog "Screen Show" 20
sleep 0.5
xdotool key Return
for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$pid" 2>/dev/null; then echo "the show did not end"; exit 1; fi
wait "$pid"
rc=$?
pid=""
echo "the show ended with exit code $rc"
[ "$rc" -eq 0 ]
