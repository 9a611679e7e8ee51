#!/usr/bin/env bash
# Frame periods of the real show under Wine at 1920x1080, at EffectSpeed2 1 (Delay 1 ms) and
# 3 (Delay 30 ms), from the show's frame log: each period should be Delay or the frame's own
# work, whichever is longer. The last run repeats EffectSpeed2 1 with music playing (an MP3
# looping through the MP3 library into a PulseAudio null sink), which must not change it.
# With --monitors: two 1920x1080 monitors side by side (an X.Org dummy display), each with its
# own slideshow, transitions running on both at once; each window's periods are reported
# (LUMORA_MONITORS=1920x1080 gives one monitor of that display kind, to compare with).
# With --styles "5 99 119": one run at EffectSpeed2 1 for each style given, every other style
# switched off, so that two builds can be compared style by style (LUMORA_SCR names the .scr to
# measure instead of this tree's). With --4k: one 3840x2160 monitor (the dummy X.Org output), at
# EffectSpeed2 1, once with every style and once with the wipes 5, 6 and 7 only. Each run also
# reports its paints (their median time and the share of the screen they put on the window),
# how late frames were shown after their time, its timer calls (the show's turns) and the display refresh the saver found. With --motion: a
# show whose pictures move (Motion=1) at EffectSpeed2 3 with ImageInterval 3: the periods of the
# frames between transitions too.
#   scripts/measure-frames.sh [--monitors | --styles "S ..." | --4k | --motion]
set -euo pipefail
runs="1 3 1-music"
if [ "${1:-}" = --monitors ]; then
  export LUMORA_MONITORS="${LUMORA_MONITORS:-1920x1080 1920x1080}"
  runs="1 3"
elif [ "${1:-}" = --4k ]; then
  export LUMORA_MONITORS=3840x2160
  runs="1 1-style5,6,7"
elif [ "${1:-}" = --motion ]; then
  runs="3-motion"
elif [ "${1:-}" = --styles ]; then
  runs=""
  for style in ${2:?styles to measure}; do runs="$runs 1-style$style"; done
fi
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/wine/wine-loaders.sh"
# Under qemu's emulation the figures would be qemu's, not the saver's.
if [ "${LUMORA_EMULATED32:-0}" = 1 ]; then
  echo "measure-frames: under emulation the figures measure qemu, not the saver: nothing is reported" >&2
  exit 2
fi
if [ -n "${LUMORA_SCR:-}" ] && [ "$(od -An -tx1 -j "$(od -An -tu4 -j60 -N4 "$LUMORA_SCR" | tr -d ' ')" -N6 \
     "$LUMORA_SCR" | tr -d ' \n')" = 504500004c01 ] && ! wine32_runs; then
  echo "measure-frames: $LUMORA_SCR is a 32-bit saver, which this kernel runs only under emulation:" \
       "its figures would measure qemu, not the saver" >&2
  exit 2
fi
choose_wine_tree
tree=$wine_tree
echo "== $wine_tree_says"
bash "$root/scripts/build.sh" "$tree" >/dev/null
export LUMORA_WINE_STATE="$root/build/$tree/wine" LUMORA_WINE_ARCH=$tree LUMORA_SCREEN=1920x1080x24
# What the process holds is not read here: reading it at each transition's end (a few ms under
# Wine, on the thread that shows every monitor's frames) would be measured as the show's own.
export LUMORA_TEST_HOLDS_EVERY=1000000000
source "$root/tests/wine/wine-env.sh"
work=$(mktemp -d "$LUMORA_WINE_STATE/frames.XXXXXX")
pulse_stop() { [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] && kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null || true; }
trap '[ -n "${LUMORA_KEEP_LOGS:-}" ] && cp "$work"/*.log* "$LUMORA_KEEP_LOGS"/ 2>/dev/null; rm -rf "$work"; wine_env_cleanup; pulse_stop' EXIT
cp "$root/samples/show/"*.jpg "$work/"
cp "${LUMORA_SCR:-$root/build/$tree/Lumora.scr}" "$work/Frames.scr"
cp "$root/build/$tree/mpegdll/mpegdll.dll" "$root/tests/fixtures/tone-a.mp3" "$work/"
cd "$work"
for run in $runs; do
  speed=${run%%-*}
  music=0
  only="" motion=0 interval=1
  case "$run" in *-style*) only=${run#*-style} ;; esac
  [ "$run" = "$speed-motion" ] && motion=1 interval=3
  if [ "$run" = "$speed-music" ]; then
    music=1
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-null-sink --load=module-native-protocol-unix
    wineserver -k >/dev/null 2>&1 || true
  fi
  { printf '[Set]\r\nImageInterval=%s\r\nStetchImage=1\r\nEffectSpeed2=%s\r\nMotion=%s\r\n' "$interval" "$speed" "$motion"
    printf 'PlayMusic=%s\r\nLoopMusic=1\r\n[Music]\r\ntone-a.mp3=1\r\n[Pictures]\r\n' "$music"
    for f in *.jpg; do printf '%s=1\r\n' "$f"; done
    if [ -n "$only" ]; then
      printf '[Transitions]\r\n'
      for s in $(seq 1 127); do case ",$only," in *",$s,"*) ;; *) printf '%d=0\r\n' $((3 * s)) ;; esac; done
    fi; } > Frames.002
  export LUMORA_FRAME_LOG="$(winpath "$work/frames-$run.log")" LUMORA_MUSIC_LOG="$work/music-$run.log"
  wine Frames.scr /s &
  pid=$!
  sleep $((motion ? 20 : 12))
  xdotool key Escape
  wait "$pid" || true
  [ "$music" = 1 ] && echo "tracks started during the run: $(grep -c ' mpeg ' "$work/music-$run.log" || true)"
  # The first window logs to the name given, a second monitor's to that name with ".1".
  for log in "$work/frames-$run.log" "$work/frames-$run.log.1"; do
  [ -f "$log" ] || continue
  label=""
  [ -n "${LUMORA_MONITORS:-}" ] && label="monitor $([ "${log##*.}" = 1 ] && echo 2 || echo 1): "
  [ -n "$only" ] && label="${label}style $only, "
  python3 - "$log" "$speed" "$music" "$label" "${LUMORA_MONITORS:-1920x1080}" <<'PY'
import statistics, sys
lines = [l.split() for l in open(sys.argv[1]) if l.startswith("frame")]
periods = []
for (a, b) in zip(lines, lines[1:]):
    # The precise time where the build logs it (fifth field), else the tick.
    ta, pa, tb, pb = float(a[4] if len(a) > 4 else a[1]), int(a[2]), float(b[4] if len(b) > 4 else b[1]), int(b[2])
    if pb != pa and 0 < pb != 0 and tb - ta < 1000:  # consecutive frames of one transition
        periods.append(round(tb - ta, 1))
delay = {"1": 1, "3": 30}[sys.argv[2]]
periods.sort()
print(f"{sys.argv[4]}EffectSpeed2 {sys.argv[2]} (Delay {delay} ms){' with music' if sys.argv[3] == '1' else ''}: "
      f"{len(periods)} frame periods, "
      f"median {statistics.median(periods)} ms, mean {statistics.mean(periods):.1f} ms, "
      f"90th percentile {periods[int(len(periods) * 0.9)]} ms, 99th {periods[int(len(periods) * 0.99)]} ms, "
      f"max {periods[-1]} ms")
# How late frames were shown after their time (builds that log it: the sixth field), which
# tells a late wake-up or a busy window thread from a slow effect.
late = sorted(float(l[4]) - float(l[5]) for l in lines if len(l) > 5 and int(l[2]) != 0 and float(l[5]) > 0)
if late:
    print(f"  shown after their time: median {statistics.median(late):.1f} ms, "
          f"90th percentile {late[int(len(late) * 0.9)]:.1f} ms, 99th {late[int(len(late) * 0.99)]:.1f} ms")
# The frames of moving pictures between transitions: "moving tick preciseMs".
moving = [float(l.split()[2]) for l in open(sys.argv[1]) if l.startswith("moving ")]
held = sorted(round(b - a, 1) for a, b in zip(moving, moving[1:]) if b - a < 200)
if held:
    print(f"  moving pictures between transitions: {len(held)} frame periods, median {statistics.median(held)} ms, "
          f"90th percentile {held[int(len(held) * 0.9)]} ms, 99th {held[int(len(held) * 0.99)]} ms, max {held[-1]} ms")
refresh = [l.split() for l in open(sys.argv[1]) if l.startswith("refresh ")]
if refresh:
    print(f"  display refresh found: {refresh[-1][2]} ms ({' '.join(refresh[-1][3:])})")
screen = 1
for size in sys.argv[5].split()[:1]:
    w, h = size.split("x")
    screen = int(w) * int(h)
# Paints of builds that log their time and pixels: "paint tick microseconds pixels".
paints = [l.split() for l in open(sys.argv[1]) if l.startswith("paint ")]
paints = [(int(p[2]), int(p[3])) for p in paints if len(p) == 4]
# With a few styles, each one's paints: those before its frames.
style_of, styles = [], {}
for l in reversed(open(sys.argv[1]).readlines()):
    f = l.split()
    if f and f[0] == "frame":
        current = f[3]
    elif f and f[0] == "paint" and len(f) == 4 and "current" in dir():
        styles.setdefault(current, []).append(int(f[3]))
if paints and 1 < len(styles) <= 3:
    print("  per style, the share of the screen painted per frame on average: " +
          ", ".join(f"{s} {100 * statistics.mean(n) / screen:.1f} %" for s, n in sorted(styles.items(), key=lambda i: int(i[0]))))
if paints:
    print(f"  {len(paints)} paints, median {statistics.median(t for t, _ in paints) / 1000:.2f} ms, "
          f"on average {100 * statistics.mean(n for _, n in paints) / screen:.0f} % of the screen, "
          f"{1000 * sum(t for t, _ in paints) / max(sum(n for _, n in paints), 1):.2f} ms a megapixel")
# The window's timers: the show's turns (the next picture composed, its transition started).
timers = sorted(int(l.split()[2]) for l in open(sys.argv[1]) if l.startswith("timer ") and len(l.split()) == 3)
if timers:
    print(f"  {len(timers)} timer calls, the longest {timers[-1] / 1000:.1f} ms, "
          f"{sum(t > 16000 for t in timers)} over 16 ms, {sum(t > 8000 for t in timers)} over 8 ms")
PY
  done
done
