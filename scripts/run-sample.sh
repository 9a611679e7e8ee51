#!/usr/bin/env bash
# Runs the saver (the real .scr, under Wine) on the bundled sample show. With a display
# (DISPLAY set) the show runs there until a key ends it. Without one it runs in a private
# Xvfb display for SECONDS, screenshots are saved, and the show is ended with a key.
# With --config the settings dialog opens instead (without a display: a screenshot, then
# Cancel).
# With --32 the 32-bit saver runs, under emulation (qemu) where this kernel runs no 32-bit
# programs.
#   scripts/run-sample.sh [--32] [SECONDS]     scripts/run-sample.sh [--32] --config
# `lumora record` plays the show without Wine or a display: see the README.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=0 want32=0
args=("$@")
if [ "${1:-}" = --32 ]; then want32=1; shift; fi
if [ "${1:-}" = --config ]; then config=1; shift; fi
seconds=${1:-20}
source "$root/tests/wine/wine-loaders.sh"
if [ "${LUMORA_EMULATED32:-0}" != 1 ]; then
  bash "$root/scripts/setup.sh"
  bash "$root/scripts/build.sh" native >/dev/null
fi
if [ "$want32" = 1 ]; then
  tree=win32
  if [ "${LUMORA_EMULATED32:-0}" = 1 ]; then
    echo "== the 32-bit saver (build/win32), under emulation: Wine's 32-bit loader under qemu-i386"
  elif ! wine32_route; then
    echo "run-sample: the 32-bit saver cannot run here: $wine32_missing" >&2
    exit 1
  elif [ "$wine32_how" = emulated ]; then
    bash "$root/scripts/build.sh" win32 >/dev/null
    exec bash "$root/tests/wine/emulated32.sh" bash "$0" "${args[@]}"
  else
    echo "== the 32-bit saver (build/win32)"
  fi
else
  # The 32-bit saver where this kernel runs 32-bit programs, the 64-bit one elsewhere.
  choose_wine_tree
  tree=$wine_tree
  echo "== $wine_tree_says$([ "$tree" = win64 ] && echo " (--32 runs the 32-bit one under emulation)")"
fi
[ "${LUMORA_EMULATED32:-0}" = 1 ] || bash "$root/scripts/build.sh" "$tree" >/dev/null
export LUMORA_WINE_STATE="$root/build/$tree/wine" LUMORA_WINE_ARCH=$tree
[ -n "${DISPLAY:-}" ] && export LUMORA_USE_DISPLAY=1
export LUMORA_SCREEN=1280x800x24
source "$root/tests/wine/wine-env.sh"
show="$root/build/sample-show"
rm -rf "$show" && mkdir -p "$show"
cp -r "$root/samples/show/." "$show/"
cp "$root/build/$tree/Lumora.scr" "$show/Sample Show.scr"
cp "$root/build/$tree/mpegdll/mpegdll.dll" "$show/"  # the MP3 library goes beside the saver
# The builder's folder, where the show finds its background tile, as the builder records it.
wine reg add "HKCU\\Software\\Corvantis\\Sample Show" /ve /d "$(winpath "$show")" /f >/dev/null
cd "$show"
echo "== the sample show: $("$root/build/native/lumora" inspect "$show/Sample Show.scr" | python3 -c 'import json,sys; r=json.load(sys.stdin); print(len(r["Pictures"]), "pictures")')"
if [ "$config" = 1 ]; then
  wine "Sample Show.scr" /c &
  pid=$!
  if [ "${LUMORA_USE_DISPLAY:-0}" = 1 ]; then wait "$pid" || true; exit 0; fi
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "Image Saver Setting" | head -1)
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$win")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$root/build/sample-dialog.png"
  xdotool key alt+F4
  wait "$pid" || true
  echo "Screenshot of the settings dialog: $root/build/sample-dialog.png"
  exit 0
fi
wine "Sample Show.scr" /s &
pid=$!
if [ "${LUMORA_USE_DISPLAY:-0}" = 1 ]; then
  echo "The show runs on $DISPLAY; a key or a click ends it."
  wait "$pid" || true
  exit 0
fi
sleep 2
for i in $(seq 1 4); do
  sleep $(( seconds / 4 ))
  import -window root "$root/build/sample-show-$i.png"
done
xdotool key space  # ends the show; its exit message waits for OK
point_at_dialog "Screen Show" 20
sleep 0.5
import -window root "$root/build/sample-show-end.png"
xdotool key Return
for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill "$pid" 2>/dev/null || true
echo "Screenshots of the show: $root/build/sample-show-{1,2,3,4,end}.png"
