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
LUMORA_TEST_HOLD_READS=$held start_show "Screen Show" "Sample Show.scr" /s
sleep 3  # turn after turn finds the picture still decoding
key_ends_show_after_message
[ -f "$work/Candy.jpg.hold" ]
echo "the show ended while its picture's decode was still held"
rm -f "$work/Candy.jpg.hold"

# Every third paint fails as one short of memory would: the show goes on, and ends by a key.
cp "$samples/Sample Show.002" "Sample Show.002"
LUMORA_TEST_FAIL_PAINTS=3 start_show "Screen Show" "Sample Show.scr" /s
screen_shows_pictures_and_moves_on
kill -0 "$pid"
key_ends_show_after_message
echo "the show went on while paints failed"

# What the process holds does not grow from turn to turn: each transition's thread leaves
# nothing behind (its timer once did, a handle a turn). Counted at every transition's end.
{
  printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nRandomImage=0\r\nAllowReverseTransition=0\r\nnagText=Held$$up\r\n'
  printf '[Pictures]\r\n'
  for p in "Candy.jpg" "Dunes.jpg" "Evening Sky.jpg" "Glacier.jpg"; do printf '%s=1\r\n' "$(winpath "$work")\\$p"; done
} >"Sample Show.002"
LUMORA_FRAME_LOG="$(winpath "$work")\\holds.log" start_show "Screen Show" "Sample Show.scr" /s
for _ in $(seq 600); do
  [ "$(grep -c '^holds ' "$work/holds.log" 2>/dev/null || echo 0)" -ge 14 ] && break
  sleep 0.5
done
key_ends_show_after_message
python3 - "$work/holds.log" <<'PY'
import sys
turns = [l.split() for l in open(sys.argv[1]) if l.startswith("holds ")]
assert len(turns) >= 14, "only %d transitions ended" % len(turns)
handles = [int(t[3]) for t in turns]
# After a warm-up of four turns (the first pictures, the threads' first allocations).
grown = max(handles[4:]) - handles[4]
print("handles at the transitions' ends:", handles)
assert handles[4] > 0, "the process's handles cannot be counted here"
assert grown <= 2, "the handles grew by %d over %d turns" % (grown, len(handles) - 4)
PY
echo "the handles held stay as they are, turn after turn"

# A show that ends while its folder is still being listed (a slow share, each name 20 ms;
# in list order the .png files wait until every name is read) ends at once: the listing stops
# within a name, and the process does not linger, holding the one-show lock.
mkdir -p "$work/slow"
cp "$samples/Candy.jpg" "$work/slow/"
python3 -c 'import sys; [open("%s/slow/%05d.png" % (sys.argv[1], i), "w").close() for i in range(3000)]' "$work"
printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nRandomImage=0\r\nnagText=Listed$$up\r\n[Pictures]\r\n%s\\=1\r\n' \
  "$(winpath "$work/slow")" >"Sample Show.002"
LUMORA_TEST_SLOW_LISTING=20 start_show "Screen Show" "Sample Show.scr" /s
screen_shows_pictures_and_moves_on || true  # one picture: it shows, and need not move on
# The listing of 3,000 names takes a minute: the process ends long before, or it lingers.
key_ends_show_after_message
start_show "Screen Show" "Sample Show.scr" /s
kill -0 "$pid"
key_ends_show_after_message
echo "the show ended while its folder was listed, and the next one started"
