#!/usr/bin/env bash
# The screensaver password under Wine, through a stand-in for the system's password libraries
# (password_probe.dll, as PASSWORD.CPL in the system folder): with ScreenSaveUsePassword set, a
# key asks it; a refusal leaves the show running, also when Alt+F4 arrives while it is asked,
# and the cursor's display count is the same at every prompt; consent ends the show. /a HWND
# reaches the password-change entry of MPR.DLL with that window.
set -euo pipefail
scr=$1 here=$2 samples=$3 probe=$4
source "$here/wine-env.sh"
wine_env_work password
system32="$WINEPREFIX/drive_c/windows/system32"
wine_env_work_extra='rm -f "$system32/PASSWORD.CPL"
  if [ -f "$work/mpr.dll.saved" ]; then cp "$work/mpr.dll.saved" "$system32/mpr.dll"; fi
  wine reg delete "HKCU\\Control Panel\\desktop" /v ScreenSaveUsePassword /f >/dev/null 2>&1'
cp "$samples/Small Sun.jpg" "$work/"
cp "$scr" "$work/Locked.scr"
printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\n[Pictures]\r\nSmall Sun.jpg=1\r\n' >"$work/Locked.002"
cp "$probe" "$system32/PASSWORD.CPL"
wine reg add "HKCU\\Control Panel\\desktop" /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
export LUMORA_PASSWORD_LOG="$work/password.log" LUMORA_PASSWORD_ANSWER="$work/answer"
cd "$work"
: >password.log

asked() { wc -l <password.log; }
await_asked() {  # count
  for _ in $(seq 60); do [ "$(asked)" -ge "$1" ] && return 0; sleep 0.25; done
  echo "the password was not asked ($1)"; cat password.log; return 1
}
still_running() {  # what happened
  sleep 3
  kill -0 "$pid" 2>/dev/null || { echo "FAILED: $1 ended the show"; cat password.log; exit 1; }
  xdotool search --onlyvisible --name "Screen Show" >/dev/null || { echo "FAILED: $1 hid the show"; exit 1; }
  echo "ok: $1 left the show running"
}

echo no >answer
xdotool mousemove 512 384  # keys go to the window under the pointer: the show's
start_show "Screen Show" Locked.scr /s
sleep 2.5
xdotool key space
await_asked 1
still_running "a refused password"
xdotool key space
sleep 0.4
xdotool key alt+F4  # while the prompt runs its own loop
await_asked 2
still_running "Alt+F4 during the prompt, then a refusal"
echo yes >answer
xdotool key space
await_asked 3
for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$pid" 2>/dev/null; then echo "FAILED: the accepted password did not end the show"; exit 1; fi
wait "$pid"
pid=""
cat password.log
# Every prompt was given the show's window and found the cursor shown once (count 0): the
# count is balanced around each prompt.
[ "$(asked)" -eq 3 ]
[ "$(cut -d' ' -f1-3 password.log | sort -u)" = "verify window cursor=0" ]
echo "ok: the accepted password ended the show"

# /a HWND: the password change of MPR.DLL, with the given window as its parent.
cp "$system32/mpr.dll" "$work/mpr.dll.saved"
cp "$probe" "$system32/mpr.dll"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mpr=n" wine Locked.scr /a 4660
tail -1 password.log
[ "$(tail -1 password.log | tr -d '\r')" = "change SCRSAVE 4660" ]
echo "ok: /a reached the password change"
