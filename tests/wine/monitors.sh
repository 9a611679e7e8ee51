#!/usr/bin/env bash
# The show on two monitors side by side (an X.Org dummy display that Wine sees as two): each
# monitor its own slideshow of other pictures, the primary's show with the other black, or one
# show over both, as MonitorLayout says. A key over the second monitor asks the password once
# (through the stand-in of the system's password library), the exit message comes once and
# the show ends with code 0. Monitors that go, change or come while it runs are followed.
set -euo pipefail
scr=$1 here=$2 samples=$3 probe=$4 monitor_probe=$5
export LUMORA_MONITORS="1024x768 1024x768"
source "$here/wine-env.sh"
wine_env_work monitors
system32="$WINEPREFIX/drive_c/windows/system32"
wine_env_work_extra='rm -f "$system32/PASSWORD.CPL"
  wine reg delete "HKCU\\Control Panel\\desktop" /v ScreenSaveUsePassword /f >/dev/null 2>&1'
cp "$samples/"*.jpg "$work/"
cp "$scr" "$work/Two.scr"
cp "$probe" "$system32/PASSWORD.CPL"
wine reg add "HKCU\\Control Panel\\desktop" /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
export LUMORA_PASSWORD_LOG="$work/password.log" LUMORA_PASSWORD_ANSWER="$work/answer"
cd "$work"
echo yes >answer
: >password.log
left=1024x768+0+0 right=1024x768+1024+0

colours() { import -window root -crop "$1" +repage png:- | convert - -format %k info:; }
# The show windows' places, "WIDTHxHEIGHT+X+Y" each, in the order X sees them.
windows() {
  local win
  for win in $(xdotool search --onlyvisible --name "Screen Show" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
  done | sort
}
# Waits (at most 15 s) until the monitor's part of the screen shows a picture.
shows_pictures() {
  local n=0
  for _ in $(seq 30); do
    n=$(colours "$1")
    [ "$n" -gt 50 ] && return 0
    sleep 0.5
  done
  echo "FAILED: the monitor at $1 shows $n colours"
  return 1
}

# The password once (the stand-in consents), the exit message once, then the end with code 0.
ends_after_message() {
  point_at_dialog "Screen Show" 20
  sleep 0.5
  xdotool key Return
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  if kill -0 "$pid" 2>/dev/null; then echo "FAILED: the show did not end (a second exit message?)"; exit 1; fi
  local rc=0 asked
  wait "$pid" || rc=$?
  pid=""
  asked=$(( $(wc -l <password.log) - before ))
  echo "the show ended with code $rc after $asked password prompt(s)"
  [ "$rc" -eq 0 ] && [ "$asked" -eq 1 ]
}

seen=""
for _ in $(seq 20); do
  seen=$(wine "$monitor_probe" | tr -d '\r')
  [ "$seen" = "2 2048x768" ] && break
  sleep 0.5
done
echo "Wine sees (monitors, virtual screen): $seen"
[ "$seen" = "2 2048x768" ] || { echo "FAILED: Wine does not see the two monitors"; xrandr --listmonitors; exit 1; }
for layout in 0 1 2; do
  { printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nBackgroundColor=0\r\nnagText=Bye\r\n'
    printf 'MonitorLayout=%s\r\n[Pictures]\r\n' "$layout"
    for f in *.jpg; do printf '%s=1\r\n' "$f"; done; } >Two.002
  xdotool mousemove 1536 384  # over the second monitor: keys go to the window under the pointer
  start_show "Screen Show" Two.scr /s
  want=2
  [ "$layout" = 2 ] && want=1
  for _ in $(seq 80); do [ "$(windows | wc -l)" -ge "$want" ] && break; sleep 0.25; done
  placed=$(windows | tr '\n' ' ')
  echo "layout $layout: show windows $placed"
  case $layout in
    0)
      [ "$placed" = "1024x768+0+0 1024x768+1024+0 " ]
      shows_pictures "$left"
      shows_pictures "$right"
      # Different pictures: the two halves are never the same image.
      for _ in $(seq 5); do
        import -window root -crop "$left" +repage a.png
        import -window root -crop "$right" +repage b.png
        [ "$(compare -metric AE a.png b.png null: 2>&1 || true)" != 0 ] || { echo "FAILED: both monitors show the same"; exit 1; }
        sleep 0.7
      done
      echo "ok: each monitor its own slideshow"
      ;;
    1)
      [ "$placed" = "1024x768+0+0 1024x768+1024+0 " ]
      shows_pictures "$left"
      for _ in $(seq 6); do
        [ "$(colours "$right")" -le 1 ] || { echo "FAILED: the other monitor is not black"; exit 1; }
        sleep 0.5
      done
      echo "ok: the primary's show, the other monitor black"
      ;;
    2)
      [ "$placed" = "2048x768+0+0 " ]
      shows_pictures "2048x768+0+0"
      echo "ok: one show over both monitors"
      ;;
  esac
  before=$(wc -l <password.log)
  xdotool key space
  ends_after_message
done

# Monitors that go, change their resolution and come back while the show runs: its windows
# follow, each covering a monitor there is now with pictures, nothing where none is, no
# password asked; a key then ends it as ever.
{ printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\nnagText=Bye\r\n[Pictures]\r\n'
  for f in *.jpg; do printf '%s=1\r\n' "$f"; done; } >Two.002
xdotool mousemove 512 384
before=$(wc -l <password.log)
start_show "Screen Show" Two.scr /s
# Waits (at most 20 s) until the show windows are the ones given ("WxH+X+Y " each, sorted).
windows_become() {
  local placed=""
  for _ in $(seq 80); do
    placed=$(windows | tr '\n' ' ')
    [ "$placed" = "$1" ] && return 0
    sleep 0.25
  done
  echo "FAILED: show windows $placed, not $1"
  return 1
}
windows_become "1024x768+0+0 1024x768+1024+0 "
shows_pictures "$right"
xrandr --output DUMMY1 --off
windows_become "1024x768+0+0 "
shows_pictures "$left"
echo "ok: the second monitor switched off, the show covers the first alone"
xrandr --output DUMMY0 --mode 800x600
windows_become "800x600+0+0 "
shows_pictures "800x600+0+0"
echo "ok: the first monitor at 800x600, the show covers it"
xrandr --output DUMMY1 --mode 1024x768 --pos 800x0
windows_become "1024x768+800+0 800x600+0+0 "
shows_pictures "800x600+0+0"
shows_pictures "1024x768+800+0"
echo "ok: the second monitor back, each its own show again"
kill -0 "$pid" || { echo "FAILED: the show ended"; exit 1; }
[ "$(wc -l <password.log)" = "$before" ] || { echo "FAILED: a display change asked for the password"; exit 1; }
xdotool key space
ends_after_message
