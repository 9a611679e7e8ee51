#!/usr/bin/env bash
# The show's music under Wine, heard through a PulseAudio null sink: two MP3 tracks through
# the MP3 library and a WAV track through MCI play in list order and then the music stops
# (what reaches the sink is recorded and its tones checked); closing the show during a track
# stops it for good; without any sound device every track is tried once and passed over, and
# the show runs silently and ends normally; a device that goes during a track and comes back
# brings no message box and the show goes on. Each time the music's objects end in order at
# exit: the playlist before the hidden window its players report to.
set -euo pipefail
scr=$1 here=$2 samples=$3 mpegdll=$4 fixtures=$5
source "$here/wine-env.sh"
wine_env_work music
wine_env_work_extra=pulse_stop
rec_pid="" hum_pid=""
pulse_stop() {
  [ -n "$rec_pid" ] && kill "$rec_pid" 2>/dev/null || true
  [ -n "$hum_pid" ] && kill "$hum_pid" 2>/dev/null || true
  rec_pid="" hum_pid=""
  if [ -f "$XDG_RUNTIME_DIR/pulse/pid" ]; then kill "$(cat "$XDG_RUNTIME_DIR/pulse/pid")" 2>/dev/null || true; fi
  for _ in $(seq 50); do [ -f "$XDG_RUNTIME_DIR/pulse/pid" ] || break; sleep 0.1; done
}

cp -r "$samples/." "$work/"
cp "$scr" "$work/Music Show.scr"
cp "$mpegdll" "$work/"
mkdir "$work/music"
cp "$fixtures/tone-a.mp3" "$fixtures/tone-b.mp3" "$fixtures/tone-c.wav" "$work/music/"
# The sample show with music and without the closing message.
sed -e 's/^PlayMusic=0/PlayMusic=1\r\nLoopMusic=0\r\nRandomMusic=0/' -e '/^nagText=/d' \
  "$work/Sample Show.002" >"$work/Music Show.002"
printf '[Music]\r\nmusic\\tone-a.mp3=1\r\nmusic\\tone-c.wav=1\r\nmusic\\tone-b.mp3=1\r\n' >>"$work/Music Show.002"
rm "$work/Sample Show.002"
wine reg add "HKCU\\Software\\Corvantis\\Music Show" /ve /d "$(winpath "$work")" /f >/dev/null
export LUMORA_MUSIC_LOG="$work/music.log"
cd "$work"

pulse_start() {
  pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-null-sink \
             --load=module-native-protocol-unix >/dev/null 2>&1
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  wine_env_end_server  # Wine picks the sound server when it starts
}
show_start() {
  : >"$LUMORA_MUSIC_LOG"
  on_retry=': >"$LUMORA_MUSIC_LOG"' start_show "Screen Show" "Music Show.scr" /s
}
show_end() {
  xdotool key space
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2>/dev/null; then echo "the show did not end"; exit 1; fi
  wait "$pid"
  pid=""
  ended_in_order
}
# Waits until the log has a line matching $1 (at most $2 seconds).
await() {
  for _ in $(seq $(( $2 * 10 ))); do events | grep -q -- "$1" && return 0; sleep 0.1; done
  echo "no '$1' in the music log:"; cat "$LUMORA_MUSIC_LOG"; return 1
}
events() { cut -d' ' -f2- "$LUMORA_MUSIC_LOG" | tr -d '\r' | grep -v -x 'released\|window closed' || true; }
ended_in_order() {
  [ "$(cut -d' ' -f2- "$LUMORA_MUSIC_LOG" | tr -d '\r' | tail -2 | tr '\n' ,)" = "released,window closed," ] ||
    { echo "the music did not end in order:"; cat "$LUMORA_MUSIC_LOG"; return 1; }
}

# 1. The whole list, in order, heard.
pulse_start
# An idle sink's monitor drops the start of what comes next: a stream of silence keeps the
# sink running.
pacat --raw --format=s16le --rate=8000 --channels=1 /dev/zero &
hum_pid=$!
parec -d null.monitor --format=s16le --rate=8000 --channels=1 --raw --latency-msec=20 >"$work/heard.raw" &
rec_pid=$!
for _ in $(seq 50); do [ "$(stat -c %s "$work/heard.raw")" -gt 8000 ] && break; sleep 0.1; done
echo "recording: $(stat -c %s "$work/heard.raw") bytes before the show"
show_start
await "tone-b.mp3" 30
for _ in $(seq 100); do [ "$(events | grep -c '^end$')" -ge 3 ] && break; sleep 0.1; done
sleep 3  # nothing may follow the last track
show_end
kill "$rec_pid"; rec_pid=""
# The show stops any music before it starts its own, and when it closes.
expected=$(printf '%s\n' stop "mpeg music\\tone-a.mp3" end "mci music\\tone-c.wav" end "mpeg music\\tone-b.mp3" end stop)
echo "music log:"; cat "$LUMORA_MUSIC_LOG"
[ "$(events)" = "$expected" ] || { echo "the tracks did not play as listed"; exit 1; }
python3 "$here/tones.py" "$work/heard.raw" 440 550 660

# 2. Closing the show during a track stops it, and nothing starts afterwards.
show_start
await "mpeg .*tone-a.mp3" 30
sleep 0.5
show_end
sleep 3
[ "$(events | tail -1)" = stop ] || { echo "music went on after the show closed:"; cat "$LUMORA_MUSIC_LOG"; exit 1; }
[ "$(pactl list short sink-inputs | wc -l)" -le 1 ] || { echo "a stream still plays"; exit 1; }
echo "closing during a track stopped the music"

# 3. No sound device at all: each track fails (the WAV track perhaps only once MCI tries to
# play it) and is passed over, once; the show goes on.
pulse_stop
wine_env_end_server
show_start
await "failed .*tone-b.mp3" 30
sleep 2
kill -0 "$pid"
show_end
echo "music log without a device:"; cat "$LUMORA_MUSIC_LOG"
tried=$(events | grep -v '^mci ' | sed 's/: .*//')
expected=$(printf '%s\n' stop "failed music\\tone-a.mp3" "failed music\\tone-c.wav" "failed music\\tone-b.mp3" \
  "nothing plays" stop)
[ "$tried" = "$expected" ] || { echo "the tracks were not each tried once"; exit 1; }
echo "without a sound device the show ran silently and ended"

# 4. The sound device goes away while a track plays, and comes back: the show goes on, no
# message box comes, and the music's objects still end in order at the close.
pulse_start
show_start
await "mpeg .*tone-a.mp3" 30
pulse_stop
echo "the sound server stopped during a track"
no_dialog() {  # a message box is a visible window smaller than the screen
  local win screen_w
  screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  for win in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)" || continue
    [ "${WIDTH:-0}" -gt 1 ] && [ "$WIDTH" -lt "$screen_w" ] &&
      { echo "a window came: $(xdotool getwindowname "$win")"; return 1; }
  done
  return 0
}
screen_shows_pictures_and_moves_on
no_dialog
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-null-sink --load=module-native-protocol-unix \
  >/dev/null 2>&1
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
echo "the sound server is back"
sleep 5
screen_shows_pictures_and_moves_on
no_dialog
show_end
echo "music log with the device gone and back:"; cat "$LUMORA_MUSIC_LOG"
echo "the show went on without a message while the sound device went and came back"
