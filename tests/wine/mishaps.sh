#!/usr/bin/env bash
# What happens to a PC while a show runs, and what its user sees afterwards: the pictures change
# under the show (deleted, cut short, replaced by another, while shown or decoded ahead), and
# the show's memory cannot be written (its file made read-only, its disk full), the machine
# sleeps for hours and wakes, a folder of pictures drops away and comes back, memory runs short.
# The show goes on with what it can read, moves on, and ends on a key after its message; the
# memory that was there stays as it was, and nothing half-written is left beside it.
set -euo pipefail
scr=$1 here=$2 samples=$3 probe=$4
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

# The disk of the memory is full (a small file system of its own, filled): the same.
full="$work/full"
mkdir "$full"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  wine_env_work_extra='umount "$shows" 2>/dev/null; umount "$full" 2>/dev/null; chmod -R u+w "$shows" 2>/dev/null'
  cp -p "$memory" "$full/"
  before=$(sha256sum <"$memory")
  mount --bind "$full" "$shows"
  dd if=/dev/zero of="$shows/filler" bs=1k 2>/dev/null || true
  start_show "Screen Show" Mishap.scr /s
  screen_shows_pictures_and_moves_on
  sleep 6
  screen_shows_pictures_and_moves_on
  key_ends_show_after_message
  listed=$(ls -A "$shows" | tr '\n' ' ')
  [ "$(sha256sum <"$memory")" = "$before" ] || { echo "the memory on the full disk was changed"; exit 1; }
  umount "$shows"; umount "$full"
  [ "$listed" = "$(basename "$memory") filler " ] || { echo "beside the memory on the full disk: $listed"; exit 1; }
  echo "on a full disk the memory stays as it was, nothing left beside it, and the show goes on"
else
  echo "SKIPPED the full disk: this machine cannot mount a file system of its own"
fi

# What the frame log says: the turns ended, and the show's time of each moving frame.
log="$work/frames.log"
turns() { tr -d '\r' <"$log" | grep -c '^holds' || true; }
wait_turns() {  # N: waits (at most 120 s) until N turns have ended
  for _ in $(seq 480); do [ "$(turns)" -ge "$1" ] && return 0; sleep 0.25; done
  echo "only $(turns) turns ended, not $1"; return 1
}
with_log() {  # start_show with the frame log and the environment given
  : >"$log"
  local assignment
  for assignment in "$@"; do local -x "${assignment?}"; done  # for this start only
  on_retry=': >"$log"' LUMORA_FRAME_LOG="$(winpath "$log")" start_show "Screen Show" Mishap.scr /s
}

# The machine sleeps, for hours of the show's clock (100 times the system's), and wakes: the
# picture of then stays its whole interval (ten minutes of the show's), its motion goes on
# from where it was, no frames are made up.
{ printf '[Set]\r\nImageInterval=600\r\nEffectSpeed2=1\r\nMotion=1\r\nnagText=Bye\r\n[Pictures]\r\n'
  for n in "${names[@]}"; do printf '%s=1\r\n' "$n"; done; } >Mishap.002
with_log LUMORA_TEST_CLOCK_RATE=100
wait_turns 2
n=$(turns)
wait_turns $((n + 1))
wine "$probe" suspend
kill -STOP "$pid"
sleep 20
asleep=$(wc -l <"$log")
kill -CONT "$pid"
sleep 1  # as on a machine that wakes: its programs run again before they are told
wine "$probe" resume
sleep 3
woken=$(tail -n +$((asleep + 1)) "$log" | tr -d '\r')
# awk reads to the end: a reader that stops early (head) can fail the pipe as it fills.
at_sleep=$(head -n "$asleep" "$log" | tr -d '\r' | awk '$1 == "moving" { t = $3 } END { print t }')
at_wake=$(printf '%s\n' "$woken" | awk '$1 == "moving" && t == "" { t = $3 } END { print t }')
frames=$(printf '%s\n' "$woken" | grep -c '^moving' || true)
turned=$(printf '%s\n' "$woken" | grep -c '^holds' || true)
echo "asleep 20 s: the show's clock went from $at_sleep to $at_wake ms; in 3 s awake $frames frames, $turned turns"
# Asleep the clock would run 2,000 s; a frame's own period before the sleep is up to 10 s of the
# show's under emulation (100 ms a frame at 100 times): a minute tells the two apart.
[ -n "$at_sleep" ] && [ -n "$at_wake" ] &&
  awk -v a="$at_sleep" -v b="$at_wake" 'BEGIN { exit !(b - a >= 0 && b - a < 60000) }' ||
  { echo "the show's clock went on while the machine slept"; exit 1; }
[ "$turned" -eq 0 ] || { echo "a turn came at once on waking"; exit 1; }
[ "$frames" -lt 400 ] || { echo "frames were made up on waking"; exit 1; }
wait_turns $(($(turns) + 1))
screen_shows_pictures_and_moves_on
key_ends_show_after_message
echo "after a sleep the show went on where it was, nothing made up"

# A folder of pictures (a share) drops away and comes back: the show goes on with the pictures
# it can read (red), takes the folder's (blue) again when they are back, and its window
# answers all along.
# Under qemu's emulation of i386 this part is skipped: there, in about half the runs, every Wine
# program of the test ended at once while the folder was away, the saver without its own way
# out (no message, nothing in its frame log) and a probe started then without a word; the
# 32-bit saver run natively and the 64-bit one pass it.
if [ "${LUMORA_EMULATED32:-}" != 1 ]; then
  mkdir -p share
  for i in 0 1 2 3; do convert -size $((640 + i * 64))x480 gradient:blue-navy -swirl $((i * 40)) "share/b$i.jpg"; done
  convert -size 640x480 gradient:red-darkred -swirl 30 red.jpg
  convert -size 720x480 gradient:red-darkred -swirl 150 red2.jpg
  printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nRandomImage=1\r\nnagText=Bye\r\n[Pictures]\r\nred.jpg=1\r\nred2.jpg=1\r\n%s\\=1\r\n' \
    "$(winpath "$work/share")" >Mishap.002
  # Prints how many of n screenshots over about n/2 seconds are mostly blue.
  blue_of() {
    local k=0
    for _ in $(seq "$1"); do
      # A screenshot or probe that hangs (seen once on a loaded machine, the test's whole time
      # gone without a word) is ended and taken again.
      timeout 60 import -window root "$work/c.png" || continue
      [ "$(convert "$work/c.png" -format '%[fx:mean.b > mean.r ? 1 : 0]' info:)" = 1 ] && k=$((k + 1))
      sleep 0.3
    done
    echo "$k"
  }
  answers() {
    # A probe that says nothing did not run, or hung (seen now and then on a loaded machine,
    # under emulation too): it is run again. One that ran says how many windows answered.
    local said="" try rc
    for try in 1 2 3; do
      rc=0
      said=$(timeout 60 wine "$probe" answers "Screen Show" | tr -d '\r') || rc=$?
      [ -n "$said" ] && break
      echo "the probe said nothing (try $try)"
    done
    echo "${said:-the probe never said anything}"
    [ -n "$said" ] && [ "$rc" -eq 0 ]
  }
  blue_comes() {  # within about two minutes (a loaded machine lists and turns slowly)
    for _ in $(seq 50); do [ "$(blue_of 4)" -gt 0 ] && return 0; done
    echo "the folder's pictures did not come"
    tr -d '\r' <"$log" | tail -n 30
    return 1
  }
  with_log LUMORA_TEST_CLOCK_RATE=10  # the folders are listed again every six seconds
  screen_shows_pictures_and_moves_on
  blue_comes
  mv share away
  sleep 2
  answers
  [ "$(blue_of 12)" -eq 0 ] || { echo "the folder's pictures still shown after it went"; exit 1; }
  answers
  mv away share
  blue_comes
  answers
  key_ends_show_after_message
  echo "a folder that drops away and comes back: the show went on with what it could read"
else
  echo "SKIPPED a folder that drops away: Wine under emulation ends its programs then"
fi

# Memory runs short: pixels beyond 16 MB (a 1024x768 frame takes 3) fail as an allocation
# would, and every fifth paint too, with photos among the pictures that take 11 to decode. The
# show goes on turn after turn, and the pixel memory it keeps for the next pictures is given
# back when it runs short (the frame log's "pool" falls to 0).
convert -size 2400x1600 gradient:gold-sienna -swirl 90 big1.jpg
convert -size 2400x1600 gradient:teal-olive -swirl 200 big2.jpg
names+=("big1.jpg" "big2.jpg")
data_file 1
with_log LUMORA_TEST_PIXEL_MEMORY=16 LUMORA_TEST_FAIL_PAINTS=5 LUMORA_TEST_CLOCK_RATE=10
# A show that stands still says what its frame log last held.
moves_on_or_log() { screen_shows_pictures_and_moves_on || { tr -d '\r' <"$log" | tail -n 60; ls -l; return 1; }; }
wait_turns 40
moves_on_or_log
wait_turns $(($(turns) + 20))
moves_on_or_log
key_ends_show_after_message
given_back=$(tr -d '\r' <"$log" | awk '$1 == "holds" && $NF > 5 && $(NF - 2) == 0' | wc -l)
echo "short of memory, the show went on for $(turns) turns; the kept pixels given back at $given_back of them"
[ "$given_back" -gt 0 ] || { echo "the kept pixel memory was never given back"; exit 1; }
