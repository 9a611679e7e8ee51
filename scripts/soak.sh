#!/usr/bin/env bash
# A show left running for days, in an hour: the real saver under Wine on two 1920x1080 monitors
# (an X.Org dummy display), each with its own show, with moving pictures, music, captions from
# the photos and the shuffle remembered, over a folder of about 200 pictures of every kind
# (HEIC among them, and a damaged one), its clock running fast (LUMORA_TEST_CLOCK_RATE) for a
# number of turns. What the process holds is read from the frame log at transitions' ends (every
# one's up to 10,000 turns, every tenth's at 100,000), and its growth after a warm-up reported:
# per 1,000 turns for handles, GDI and USER objects and threads, in per cent of its value at
# turn 1,000 (or the warm-up's end) for private bytes.
#   bash scripts/soak.sh [--build win32|win64] [--turns N] [--rate N] [--plot DIR] [--state DIR]
# Both builds (where this machine runs 32-bit programs) and 100,000 turns unless given; the
# last lines, one a build, are read by other scripts:
#   win64: 100000 turns; per 1000 turns after warm-up: handles +0, gdi +0, user +0, threads +0; private bytes +2 %
# (a figure Wine cannot give is n/a). --plot writes a PNG of each counter over the turns there,
# and the frame log.
# --state keeps each build's Wine prefix and display state in DIR/BUILD rather than in the build
# tree's, so that a long soak runs beside the tests (which end every Wine process of theirs).
# It exits 1 when handles or threads grow by more than ten per 1,000 turns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds="" turns=100000 rate=100 plot="" state=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) builds=$2; shift 2 ;;
    --turns) turns=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --plot) plot=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    --state) state=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    *) echo "usage: bash scripts/soak.sh [--build win32|win64] [--turns N] [--rate N] [--plot DIR] [--state DIR]" >&2; exit 2 ;;
  esac
done
source "$root/tests/wine/wine-loaders.sh"
if [ -z "$builds" ]; then
  builds=win64
  if wine32_runs; then builds="win32 win64"; else echo "soak: the 32-bit build is left out: $wine32_missing" >&2; fi
fi

# The pictures, made once: photos of every size and kind the saver decodes, each kind's own
# way of storing them, and one cut short.
pictures="$root/build/soak-pictures"
if [ ! -f "$pictures/.made-2" ]; then
  rm -rf "$pictures"; mkdir -p "$pictures/nested/deeper"
  for i in $(seq 0 39); do
    size=$((800 + i * 40))x$((600 + i * 23))
    convert -size "$size" "gradient:hsb($((i * 9)),80%,90%)-hsb($((i * 9 + 120)),60%,40%)" \
      -swirl $((i * 17 % 360)) -quality 88 "$pictures/p$i.jpg"
    case $((i % 5)) in
      0) convert "$pictures/p$i.jpg" "$pictures/nested/p$i.png" ;;
      1) convert "$pictures/p$i.jpg" -quality 80 "$pictures/nested/p$i.webp" ;;
      2) convert "$pictures/p$i.jpg" -resize 50% "$pictures/nested/deeper/p$i.gif" ;;
      3) convert "$pictures/p$i.jpg" -resize 60% "$pictures/nested/deeper/p$i.bmp" ;;
      4) convert "$pictures/p$i.jpg" -resize 70% -quality 60 "$pictures/nested/p$i.heic" ;;
    esac
    for turn in 90 180 270; do convert "$pictures/p$i.jpg" -rotate $turn "$pictures/p$i-$turn.jpg"; done
  done
  head -c $(($(stat -c %s "$pictures/p3.jpg") / 2)) "$pictures/p3.jpg" >"$pictures/cut.jpg"
  : >"$pictures/.made-2"
fi

soak() {  # build
  local tree=$1
  [ -f "$root/build/$tree/Lumora.scr" ] || bash "$root/scripts/build.sh" "$tree" >/dev/null
  export LUMORA_WINE_STATE="${state:+$state/$tree}" LUMORA_WINE_ARCH=$tree LUMORA_MONITORS="1920x1080 1920x1080"
  [ -n "$LUMORA_WINE_STATE" ] || LUMORA_WINE_STATE="$root/build/$tree/wine"
  source "$root/tests/wine/wine-env.sh"
  work=$(mktemp -d "$LUMORA_WINE_STATE/soak.XXXXXX")
  pulse_stop() { [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null || true; }
  trap 'rm -rf "$work"; wine_env_cleanup; pulse_stop' EXIT
  pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-null-sink --load=module-native-protocol-unix \
    >/dev/null 2>&1 || true
  cp "$root/build/$tree/Lumora.scr" "$work/Soak.scr"
  cp "$root/build/$tree/mpegdll/mpegdll.dll" "$root/tests/fixtures/tone-a.mp3" "$root/tests/fixtures/tone-b.mp3" "$work/"
  { printf '[Set]\r\nImageInterval=6\r\nEffectSpeed2=3\r\nRandomImage=1\r\nRememberOrder=1\r\nStetchImage=1\r\n'
    printf 'Motion=1\r\nShowMonitorLayout=0\r\nPlayMusic=1\r\nLoopMusic=1\r\nCaptionFromMetadata=1\r\n'
    printf '[Caption]\r\nPosition=3\r\nFontName=Arial\r\nFontSize=20\r\nFontColor=16777215\r\n'
    printf '[Music]\r\ntone-a.mp3=1\r\ntone-b.mp3=1\r\n[Pictures]\r\n%s\\=1\r\n' "$(winpath "$pictures")"
    printf '%s\\=1\r\n%s\\=1\r\n' "$(winpath "$pictures/nested")" "$(winpath "$pictures/nested/deeper")"
  } >"$work/Soak.002"
  cd "$work"
  local log="$work/frames.log" started=$SECONDS
  xdotool mousemove 960 540
  # What the process holds is read at about 10,000 turns of the run, each read costing a turn's fifth.
  LUMORA_TEST_HOLDS_EVERY=$(( turns / 10000 > 1 ? turns / 10000 : 1 )) \
    LUMORA_TEST_CLOCK_RATE=$rate LUMORA_FRAME_LOG="$(winpath "$log")" wine Soak.scr /s >/dev/null 2>&1 &
  pid=$!
  wait_for_window "Screen Show" 120 >/dev/null
  local done=0
  while kill -0 "$pid" 2>/dev/null; do
    done=$(tr -d '\r' <"$log" 2>/dev/null | sed -n 's/^holds .* turn \([0-9]*\)$/\1/p' | tail -1)
    [ "${done:-0}" -ge "$turns" ] && break
    sleep 2
  done
  kill -0 "$pid" 2>/dev/null || { echo "$tree: the show ended by itself after ${done:-0} turns" >&2; return 1; }
  # The last frame is a picture, and a key ends the show.
  import -window root -crop 1920x1080+0+0 "$work/last.png"
  local colours
  colours=$(convert "$work/last.png" -format %k info:)
  xdotool key space
  for _ in $(seq 120); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2>/dev/null; then echo "$tree: the show did not end on a key" >&2; return 1; fi
  wait "$pid" || true
  pid=""
  echo "$tree: $turns turns in $((SECONDS - started)) s at $rate times the clock; the last frame shows $colours colours" >&2
  [ "$colours" -gt 50 ] || { echo "$tree: the last frame is not a picture" >&2; return 1; }
  [ -n "$plot" ] && cp "$log" "$plot/soak-$tree.log"
  python3 "$root/scripts/soak-report.py" "$log" "$tree" "${plot:+$plot/soak-$tree}"
}

status=0
lines=()
for tree in $builds; do
  if line=$( (soak "$tree") | tail -1); then lines+=("$line"); else status=1; lines+=("${line:-$tree: failed}"); fi
done
for line in "${lines[@]}"; do echo "$line"; done
exit $status
