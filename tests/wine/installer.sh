#!/usr/bin/env bash
# The setup program of make-show --installer (made here by the native tool with makensis) under
# Wine: run silent it puts the show where it says, makes it the screensaver (remembering the one
# before) and lists its uninstaller with the names as given; the installed saver shows the
# pictures and a key ends it; a second install leaves one copy; the uninstaller removes every
# file it put there (the user's own stay) and gives the earlier screensaver back. In a 32-bit
# prefix a 64-bit show's setup refuses. The setup program is a 32-bit program: where this
# kernel runs none, the whole test runs under emulation (tests/wine/emulated32.sh).
#   installer.sh LUMORA(native) HERE SAVER SAMPLES SHOTS [OTHER-SAVER]
set -euo pipefail
lumora=$1 here=$2 saver=$3 samples=$4 shots=$5 other=${6:-}
source "$here/wine-loaders.sh"
if [ "${LUMORA_EMULATED32:-}" != 1 ] && ! wine32_runs; then
  wine32_route || { echo "the 32-bit setup program cannot run here: $wine32_missing"; exit 77; }
  exec bash "$here/emulated32.sh" bash "$0" "$@"
fi
[ -x "$lumora" ] || { echo "the native tool $lumora is not built (bash scripts/build.sh native)"; exit 1; }
command -v makensis >/dev/null || { echo "makensis is not installed (bash scripts/setup.sh)"; exit 1; }
# A prefix of its own, made where 32-bit programs run.
export LUMORA_WINE_PREFIX=prefix-installer
source "$here/wine-env.sh"
wine_env_work installer
wine_env_work_extra='[ -n "${setup_pid:-}" ] && kill "$setup_pid" 2>/dev/null'

name="Mum's Hafen Ü \$1 {x} ;#\`"  # each of NSIS's own marks
author='Jo "Q" Maker ${NSISDIR} 港の灯'
mkdir -p "$work/photos"
cp "$samples/Evening Sky.jpg" "$samples/Coral Reef.jpg" "$samples/Dunes.jpg" "$work/photos/"
wide=()
[ "$LUMORA_WINE_ARCH" = win64 ] && wide=(--64-bit)
"$lumora" make-show --name "$name" --author "$author" --pictures "$work/photos" --saver "$saver" "${wide[@]}" \
  --interval 1 --speed 1 --exit-message "Installed" --installer "$work/setup.exe" "$work/show" | tee "$work/made.txt"
grep -q "^installer: $work/setup.exe, " "$work/made.txt"

reg_value() {  # key value: the data as the registry holds it, or nothing
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | LC_ALL=C sed -n "s/^ *$2 *REG_[A-Z_]* *//p" || true
}
uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumora show $name"
desktop='HKCU\Control Panel\Desktop'
installed="$(cd "$WINEPREFIX/drive_c/users" && pwd)/$(id -un)/AppData/Local/Programs/Lumora Shows/$name"
start_menu="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
# What an earlier run of this test in the same prefix left.
rm -rf "$(dirname "$installed")" "$start_menu/$name settings.lnk"
wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
wine reg add "$desktop" /v SCRNSAVE.EXE /d 'C:\windows\system32\earlier.scr' /f >/dev/null
# Never set on this PC: the uninstaller leaves it unset again.
wine reg delete "$desktop" /v ScreenSaveActive /f >/dev/null 2>&1 || true

# The first page, for the eye (the setup program is then ended).
wine "$work/setup.exe" >/dev/null 2>&1 &
setup_pid=$!
win=$(wait_for_window "Setup" 120)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/installer-first-page.png"
kill "$setup_pid"; wait "$setup_pid" 2>/dev/null || true
setup_pid=""
wine_env_end_server

install_silently() {
  local rc=0
  wine "$work/setup.exe" /S || rc=$?
  [ "$rc" -eq 0 ] || { echo "the setup program ended with $rc"; exit 1; }
}
# The files of the show folder and the uninstaller, nothing else.
check_files() {
  (cd "$work/show" && find . -type f | sort) >"$work/want.txt"
  echo ./Uninstall.exe >>"$work/want.txt"
  sort -o "$work/want.txt" "$work/want.txt"
  (cd "$installed" && find . -type f | sort) >"$work/have.txt"
  diff "$work/want.txt" "$work/have.txt"
  (cd "$work/show" && find . -type f -exec cmp {} "$installed/{}" \;)
  [ "$(find "$(dirname "$installed")" -mindepth 1 -maxdepth 1 | wc -l)" -eq 1 ]
}

install_silently
check_files
echo "installed: $(wc -l <"$work/have.txt") files in $installed"
short=$(reg_value "$desktop" SCRNSAVE.EXE)
[ "$(reg_value "$desktop" ScreenSaveActive)" = 1 ]
[ -n "$short" ] || { echo "SCRNSAVE.EXE is not set"; exit 1; }
# Asked again while Wine is busy: under a loaded emulation it has once answered nothing.
for attempt in 1 2 3 4 5; do
  short_unix=$(wine winepath -u "$short" 2>"$work/winepath.err" | tr -d '\r') || true
  [ -n "$short_unix" ] && break
  sleep 2
done
[ -n "$short_unix" ] || { echo "winepath gave nothing for $short:"; cat "$work/winepath.err"; exit 1; }
cmp "$short_unix" "$installed/$name.scr"
echo "the screensaver is now $short (the installed saver), active"
[ "$(reg_value "$uninstall_key" PreviousSaver)" = 'C:\windows\system32\earlier.scr' ]
wine reg export "$uninstall_key" "$(winpath "$work/entry.reg")" >/dev/null 2>&1
python3 - "$work/entry.reg" "$name" "$author" "C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Lumora Shows\\$name" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("utf-16")
name, author, folder = sys.argv[2:]
for want in ['"DisplayName"="%s"' % name, '"Publisher"="%s"' % author.replace('"', '\\"'),
             '"UninstallString"="\\"%s\\\\Uninstall.exe\\""' % folder.replace("\\", "\\\\")]:
    assert want in text, (want, text)
print("listed in Apps as", name, "by", author)
PY
[ -f "$start_menu/$name settings.lnk" ]

# The installed saver, started as the system starts it, shows the show and a key ends it.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
xdotool mousemove 512 384
start_show "Screen Show" "$short" /s
screen_shows_pictures_and_moves_on
key_ends_show_after_message

# Again over the first: one copy, and the screensaver before the first is still the one
# remembered.
install_silently
check_files
[ "$(reg_value "$uninstall_key" PreviousSaver)" = 'C:\windows\system32\earlier.scr' ]
[ "$(reg_value "$desktop" SCRNSAVE.EXE)" = "$short" ]
echo "a second install left one copy"

# The uninstaller, as Apps runs it silently (it copies itself away and returns at once): every file of
# the setup goes, the user's own stays, the earlier screensaver comes back.
echo "mine" >"$installed/my notes.txt"
# (reg prints in the console's code page: the entry's own text was checked above)
[ "$(reg_value "$uninstall_key" QuietUninstallString | LC_ALL=C sed 's/.*" //')" = /S ]
wine "$installed/Uninstall.exe" /S
for _ in $(seq 120); do [ -e "$installed/Uninstall.exe" ] || break; sleep 0.5; done
for _ in $(seq 20); do [ -z "$(reg_value "$uninstall_key" DisplayName)" ] && break; sleep 0.5; done
[ "$(cd "$installed" && find . -mindepth 1)" = "./my notes.txt" ] || { find "$installed"; exit 1; }
[ "$(reg_value "$desktop" SCRNSAVE.EXE)" = 'C:\windows\system32\earlier.scr' ]
if wine reg query "$desktop" /v ScreenSaveActive >/dev/null 2>&1; then
  echo "ScreenSaveActive is $(reg_value "$desktop" ScreenSaveActive) after the uninstall: it was not there before"; exit 1
fi
[ -z "$(reg_value "$uninstall_key" DisplayName)" ]
[ ! -e "$start_menu/$name settings.lnk" ]
echo "uninstalled: the setup's files gone, the user's own kept, the earlier screensaver back, ScreenSaveActive unset again"

# A 64-bit show refuses a 32-bit Windows, and installs nothing.
if [ "$LUMORA_WINE_ARCH" = win32 ] && [ -n "$other" ] && [ -f "$other" ]; then
  rm -rf "$installed"
  "$lumora" make-show --name "$name" --pictures "$work/photos" --saver "$other" --64-bit \
    --installer "$work/setup64.exe" "$work/show64" >/dev/null
  rc=0
  wine "$work/setup64.exe" /S || rc=$?
  [ "$rc" -eq 2 ] && [ ! -e "$installed" ] || { echo "the 64-bit setup ended with $rc on 32-bit Windows"; exit 1; }
  echo "the 64-bit show's setup refused the 32-bit prefix"
fi
