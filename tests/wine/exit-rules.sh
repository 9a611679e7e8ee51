#!/usr/bin/env bash
# The exit rules of the real show window under Wine, for a few setting combinations: which
# input ends the show (the process exits with code 0) and which does not. Close requests
# (Alt+F4, WM_CLOSE and the system menu's Close from another program) obey the same rules.
set -euo pipefail
scr=$1 here=$2 samples=$3 close_probe=$4
source "$here/wine-env.sh"
wine_env_work exit
cp "$samples/Small Sun.jpg" "$work/"
cp "$scr" "$work/Exit.scr"
cd "$work"

show_with() {  # the [Set] lines of the show
  printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\n' > Exit.002
  for line in "$@"; do printf '%s\r\n' "$line" >> Exit.002; done
  printf '[Pictures]\r\nSmall Sun.jpg=1\r\n' >> Exit.002
  xdotool mousemove 512 384  # keys go to the window under the pointer: the show's
  start_show "Screen Show" Exit.scr /s
  sleep 2.5  # past the mouse move that Wine sends when the window appears
}
ended_within() {  # seconds
  for _ in $(seq $(( $1 * 4 ))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  if kill -0 "$pid" 2>/dev/null; then return 1; fi
  wait "$pid"
  local rc=$?
  pid=""
  [ "$rc" -eq 0 ]
}
expect_end() {  # name
  if ended_within 10; then echo "ok: $1 ends the show"; else echo "FAILED: $1 did not end the show"; exit 1; fi
}
expect_stay() {  # name [xdotool arguments that end the show; Escape unless given]
  if ended_within 4; then echo "FAILED: $1 ended the show"; exit 1; fi
  echo "ok: $1 leaves the show running"
  local how=("${@:2}")
  [ ${#how[@]} -gt 0 ] || how=(key Escape)
  xdotool "${how[@]}"
  expect_end "then ${how[*]}"
}
moves() { for i in $(seq "$1"); do xdotool mousemove $((100 + i * 7)) $((100 + i * 5)); done; }

# The first picture where it belongs: 300 x 300, centred on the 1024 x 768 screen.
# On a busy machine its transition may still run at the first look: it is looked at again.
show_with
close_enough() { python3 -c "import sys; sys.exit(0 if float('$1') < 0.03 else 1)"; }
for _ in $(seq 20); do
  import -window root -crop 300x300+362+234 +repage "$work/placed.png"
  # compare exits non-zero for pictures that differ at all: its figure is what counts.
  error=$( (compare -metric RMSE "$work/placed.png" "Small Sun.jpg" null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/')
  close_enough "$error" && break
  sleep 0.5
done
echo "the shown picture differs from the file by $error (RMSE, 0 to 1)"
close_enough "$error"
moves 20; expect_stay "default: moving the mouse"
show_with; xdotool key space; expect_end "default: a key"
show_with; xdotool click 1; expect_end "default: a click"
show_with "MouseMove=1"; moves 20; expect_end "MouseMove on: a burst of moves"
show_with "ShowCursor=1" "KeyboardPress=0"; xdotool click 1; moves 20; expect_stay "ShowCursor on: clicks and moves"
show_with "OnlyEscKeyExit=1"; xdotool key space; xdotool click 3; expect_stay "only Escape: Space and a right click"
close_request() { wine "$close_probe" "Screen Show" "$1"; }
show_with; close_request close; expect_end "default: WM_CLOSE from another program"
# Only Escape ends the first show, only a click the second.
for case in "OnlyEscKeyExit=1:key Escape" "KeyboardPress=0:click 1"; do
  settings=${case%%:*} end=${case#*:}
  show_with "$settings"; xdotool key alt+F4; expect_stay "$settings: Alt+F4" $end
  show_with "$settings"; close_request close; close_request syscommand
  expect_stay "$settings: WM_CLOSE and SC_CLOSE" $end
done
