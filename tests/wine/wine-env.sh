# Sourced by the Wine tests: a private Wine prefix inside the build tree and a private Xvfb
# display, both ended when the sourcing script exits. Only processes started here are ended.
#   LUMORA_WINE_STATE  folder for the prefix, HOME and runtime folder (required)
#   LUMORA_WINE_ARCH   win32 (the default) or win64: the prefix's kind and the loader
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-loaders.sh"

: "${LUMORA_WINE_STATE:?set LUMORA_WINE_STATE to a folder in the build tree}"
mkdir -p "$LUMORA_WINE_STATE/home" "$LUMORA_WINE_STATE/runtime"
chmod 700 "$LUMORA_WINE_STATE/runtime"
export HOME="$LUMORA_WINE_STATE/home"
export XDG_RUNTIME_DIR="$LUMORA_WINE_STATE/runtime"
# LUMORA_WINE_PREFIX names another prefix in the state folder (one made under another locale).
export WINEPREFIX="$LUMORA_WINE_STATE/${LUMORA_WINE_PREFIX:-prefix}"
export WINEARCH=${LUMORA_WINE_ARCH:-win32}
if [ "$WINEARCH" = win64 ]; then
  # Debian's wine and wine-stable (which wineboot runs) start the 32-bit loader whenever wine32
  # is installed, even for a 64-bit program: both must name the 64-bit one here.
  WINELOADER=$(wine_loader win64)
  export WINELOADER
  mkdir -p "$LUMORA_WINE_STATE/bin"
  for name in wine wine-stable; do
    printf '#!/bin/sh\nexec "%s" "$@"\n' "$WINELOADER" >"$LUMORA_WINE_STATE/bin/$name"
    chmod +x "$LUMORA_WINE_STATE/bin/$name"
  done
  export PATH="$LUMORA_WINE_STATE/bin:$PATH"
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8

# Ends the Wine server and waits until it is gone, so that the next programs never meet it on
# its way out; at most a minute, for a server that lingers (seen under emulation).
wine_env_end_server() {
  wineserver -k >/dev/null 2>&1 || true
  timeout 60 wineserver -w >/dev/null 2>&1 || true
}

# What Wine said to each program start_show started (its err messages), told when a test fails.
wine_env_said=()
wine_env_xvfb_pid=""
wine_env_cleanup() {  # [the test's exit status, when not $?]
  local rc=${1:-$?} said
  if [ "$rc" -ne 0 ]; then
    for said in "${wine_env_said[@]}"; do
      [ -s "$said" ] || continue
      echo "Wine said to a program the test started ($(basename "$said")):" >&2
      tail -n 8 "$said" | sed 's/^/  /' >&2
    done
  fi
  rm -f "${wine_env_said[@]}"
  wine_env_end_server
  if [ -n "$wine_env_xvfb_pid" ]; then kill "$wine_env_xvfb_pid" 2>/dev/null || true; fi
}
trap wine_env_cleanup EXIT

# A display of our own (Xvfb picks a free number and reports it), unless the caller asks for
# the display it already has. LUMORA_MONITORS ("1024x768 1024x768") asks for several monitors
# side by side, which Xvfb cannot give Wine: an X.Org server with the dummy driver, whose
# RandR outputs DUMMY0, DUMMY1, ... become the monitors.
wine_env_start_monitors() {
  local conf="$LUMORA_WINE_STATE/xorg-dummy.conf" width=0 height=0 size w h
  for size in $LUMORA_MONITORS; do
    w=${size%x*} h=${size#*x}
    width=$((width + w)); [ "$h" -gt "$height" ] && height=$h
  done
  printf '%s\n' 'Section "ServerFlags"' '  Option "AutoAddDevices" "false"' '  Option "DontVTSwitch" "true"' \
    'EndSection' 'Section "Device"' '  Identifier "dummy"' '  Driver "dummy"' '  VideoRam 256000' '  Option "MaxClock" "1000000"' 'EndSection' \
    'Section "Monitor"' '  Identifier "monitor"' '  HorizSync 5.0 - 1000.0' '  VertRefresh 5.0 - 200.0' 'EndSection' \
    'Section "Screen"' '  Identifier "screen"' '  Device "dummy"' '  Monitor "monitor"' '  DefaultDepth 24' \
    '  SubSection "Display"' '    Depth 24' "    Virtual $width $height" '  EndSubSection' 'EndSection' >"$conf"
  Xorg -displayfd 3 -config "$conf" -noreset -nolisten tcp -logfile "$LUMORA_WINE_STATE/xorg-dummy.log" \
    3>"$wine_env_display_file" >/dev/null 2>&1 &
  wine_env_xvfb_pid=$!
  for _ in $(seq 600); do [ -s "$wine_env_display_file" ] && break; sleep 0.05; done
  [ -s "$wine_env_display_file" ] || { echo "Xorg did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$wine_env_display_file")"
  local output=0 x=0
  for size in $LUMORA_MONITORS; do
    # A size the driver has no mode for (3840x2160, say) gets one of 60 Hz, reduced blanking.
    if ! xrandr --addmode "DUMMY$output" "$size" 2>/dev/null && ! xrandr | grep -q "^ *$size "; then
      # shellcheck disable=SC2046
      xrandr --newmode "$size" $(cvt -r "${size%x*}" "${size#*x}" 60 | sed -n 's/^Modeline "[^"]*"//p') 2>/dev/null || true
      xrandr --addmode "DUMMY$output" "$size" 2>/dev/null || true
    fi
    xrandr --output "DUMMY$output" --mode "$size" --pos "${x}x0"
    x=$((x + ${size%x*})); output=$((output + 1))
  done
  # A full query makes the server probe its outputs again; Wine asks only for the current
  # state, which until then still holds one monitor.
  xrandr --query >/dev/null
}
if [ "${LUMORA_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  :
elif [ -n "${LUMORA_MONITORS:-}" ]; then
  wine_env_display_file=$(mktemp "$LUMORA_WINE_STATE/display.XXXXXX")
  wine_env_start_monitors
  rm -f "$wine_env_display_file"
else
  wine_env_display_file=$(mktemp "$LUMORA_WINE_STATE/display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 "${LUMORA_SCREEN:-1024x768x24}" -nolisten tcp 3>"$wine_env_display_file" >/dev/null 2>&1 &
  wine_env_xvfb_pid=$!
  # Xvfb writes its number once it listens; on a loaded machine that can take seconds.
  for _ in $(seq 600); do [ -s "$wine_env_display_file" ] && break; sleep 0.05; done
  [ -s "$wine_env_display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$wine_env_display_file")"
  rm -f "$wine_env_display_file"
fi

# One prefix for all tests; the first to need it creates it.
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
) 9>"$WINEPREFIX.lock"
wineserver -p >/dev/null 2>&1 || true

# The Windows path of a Unix path in the prefix's Z: drive.
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# A work folder of the test's own ($work), removed when the script exits, together with the
# saver it started ($pid) and the builder's registry entries. A test with more to undo sets
# wine_env_work_extra to a command that runs first.
wine_env_work_extra=true
wine_env_work() {
  work=$(mktemp -d "$LUMORA_WINE_STATE/$1.XXXXXX")
  pid=""
  trap wine_env_work_cleanup EXIT
}
wine_env_work_cleanup() {
  local rc=$?
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  eval "$wine_env_work_extra" || true
  wine reg delete "HKCU\\Software\\Corvantis" /f >/dev/null 2>&1 || true
  rm -rf "$work"
  wine_env_cleanup "$rc"
}

# A work folder ($1) holding the sample show ($2) and the saver ($3) as "Sample Show.scr", whose
# builder folder the registry names; the current folder becomes it.
wine_env_sample_show() {
  wine_env_work "$1"
  cp -r "$2/." "$work/"
  cp "$3" "$work/Sample Show.scr"
  wine reg add "HKCU\\Software\\Corvantis\\Sample Show" /ve /d "$(winpath "$work")" /f >/dev/null
  cd "$work"
}

# Waits (at most $2 seconds, 60 unless given) for a visible window named $1 and prints its id;
# with $3, a process id, it gives up as soon as that process has ended.
# xdotool's own --sync gives up on an X error, which a window destroyed during its search
# raises (Wine takes seconds to tear a window down, more under emulation): the search is tried
# again instead.
wait_for_window() {
  local name=$1 deadline=$((SECONDS + ${2:-60})) owner=${3:-} found
  while [ $SECONDS -lt $deadline ]; do
    found=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1) || true
    if [ -n "$found" ]; then echo "$found"; return 0; fi
    if [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null; then
      echo "no visible window \"$name\" appeared: its program ended" >&2
      return 1
    fi
    sleep 0.2
  done
  echo "no visible window \"$name\" appeared" >&2
  return 1
}

# Starts a saver (its arguments after the first, $1 the name of the window it shows) in the
# background, its process id in $pid, its window's id in $win, and waits for the window.
# Now and then, on a busy machine and in any test, Wine loads no display driver for a process
# that starts while its desktop process comes or goes ("no driver could be loaded"): the saver
# then has no window and ends. Such a start has shown nothing: what Wine said is printed, the
# saver is ended and started once more, with $on_retry run before.
start_show() {
  local name=$1 attempt said
  shift
  for attempt in 1 2; do
    said=$(mktemp "$LUMORA_WINE_STATE/said.XXXXXX")
    wine_env_said+=("$said")
    WINEDEBUG=-all,err+all wine "$@" >/dev/null 2>"$said" &
    pid=$!
    win=$(wait_for_window "$name" 60 "$pid") && return 0
    echo "start attempt $attempt of $*: no window, the saver is ended; Wine said:" >&2
    tail -n 6 "$said" | sed 's/^/  /' >&2
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    wine_env_end_server
    eval "${on_retry:-:}"
  done
  return 1
}

# Waits (at most $2 seconds) for a visible window named $1 that is smaller than the screen (a
# message box or dialog, not a show window of the same name) and puts the pointer over its
# middle: without a window manager the keyboard goes to the window under the pointer.
point_at_dialog() {
  local name=$1 deadline=$((SECONDS + ${2:-20})) win screen_w
  screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  while [ $SECONDS -lt $deadline ]; do
    for win in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)" || continue
      if [ "${WIDTH:-0}" -gt 0 ] && [ "$WIDTH" -lt "$screen_w" ]; then
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
        return 0
      fi
    done
    sleep 0.2
  done
  echo "no window \"$name\" smaller than the screen appeared" >&2
  return 1
}

# The show on the screen shows pictures (many colours: a background is one or a few) and
# moves on to others within ten seconds.
screen_shows_pictures_and_moves_on() {
  local colours=0 changed=0
  for _ in $(seq 30); do
    import -window root "$work/a.png"
    colours=$(convert "$work/a.png" -format %k info:)
    [ "$colours" -gt 50 ] && break
    sleep 0.5
  done
  echo "the screen shows $colours colours"
  [ "$colours" -gt 50 ] || return 1
  for _ in $(seq 20); do
    sleep 0.5
    import -window root "$work/b.png"
    if [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" != "0" ]; then changed=1; break; fi
  done
  echo "the show moves on: $changed"
  [ "$changed" -eq 1 ]
}

# A key ends the show ($pid); the author's message waits for its OK; the exit code is 0.
key_ends_show_after_message() {
  local rc
  xdotool key space
  point_at_dialog "Screen Show" 20 || return 1
  sleep 0.5
  xdotool key Return
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2>/dev/null; then echo "the show did not end"; return 1; fi
  rc=0
  wait "$pid" || rc=$?
  pid=""
  echo "the show ended with exit code $rc"
  [ "$rc" -eq 0 ]
}
