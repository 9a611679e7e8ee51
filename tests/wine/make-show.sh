#!/usr/bin/env bash
# lumora.exe make-show under Wine: names of any script are listed and copied (under names the
# code page holds), the made show loads every picture through the Windows file access, and,
# started as /s from another folder with no builder in the registry, it fills the screen with
# its pictures, moves on, and ends after its exit message.
set -euo pipefail
lumora=$1 here=$2 samples=$3
source "$here/wine-env.sh"
wine_env_work make-show
mkdir -p "$work/photos/Été" "$work/elsewhere"
cp "$samples/Evening Sky.jpg" "$work/photos/Evening Sky.jpg"
cp "$samples/Coral Reef.jpg" "$work/photos/Café.jpg"
cp "$samples/Dunes.jpg" "$work/photos/Дюны.jpg"
cp "$samples/Plasma.gif" "$work/photos/Été/Plasma.gif"
cp "$samples/Green Sun.bmp" "$work/photos/Été/日の出.bmp"
echo notes >"$work/photos/notes.txt"

# The saver beside lumora.exe is the one copied: the 32-bit one unless asked for the other.
wide=()
[ "$LUMORA_WINE_ARCH" = win64 ] && wide=(--64-bit)
wine "$lumora" make-show --name "Made Show" --pictures "$(winpath "$work/photos")" --subfolders "${wide[@]}" \
  --interval 1 --speed 1 --exit-message "Made by hand" "$(winpath "$work/show")" \
  >"$work/made.txt" 2>"$work/made-err.txt" || { cat "$work/made.txt" "$work/made-err.txt"; exit 1; }
tr -d '\r' <"$work/made.txt"
grep -q "5 pictures" "$work/made.txt"
grep -q "notes.txt: not a kind of picture" "$work/made-err.txt"
cmp "$(dirname "$lumora")/Lumora.scr" "$work/show/Made Show.scr"
ls "$work/show/Pictures"
for name in "Evening Sky.jpg" "Café.jpg" "____.jpg" "Plasma.gif" "___.bmp"; do
  [ -f "$work/show/Pictures/$name" ] || { echo "no copy named $name"; exit 1; }
done

wine "$lumora" inspect "$(winpath "$work/show")\\Made Show.scr" | tr -d '\r' >"$work/inspect.json"
python3 - "$work/inspect.json" "$(winpath "$work/show")" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
want = [sys.argv[2] + "\\Pictures\\" + n for n in ["Café.jpg", "Evening Sky.jpg", "____.jpg", "Plasma.gif", "___.bmp"]]
if d["Pictures"] != want or d["Dropped"]:
    sys.exit("the Windows tool loads %r, leaves out %r; wanted %r" % (d["Pictures"], d["Dropped"], want))
print("lumora.exe loads the made show's", len(want), "pictures")
PY

# Started from elsewhere, as the system starts savers: the pictures come from the show folder.
cd "$work/elsewhere"
xdotool mousemove 512 384  # keys go to the window under the pointer: the show's
start_show "Screen Show" "$(winpath "$work/show")\\Made Show.scr" /s
# The background is plain black: many colours on the screen are a picture's.
screen_shows_pictures_and_moves_on
key_ends_show_after_message

# --installer without makensis on the search path: a makensis.exe in the current folder is not
# taken (any program of that name would run), nothing is written, and the words say where to get NSIS.
cd "$work/elsewhere"
cp "$lumora" makensis.exe
rc=0
wine "$lumora" make-show --name "Set Up" --pictures "$(winpath "$work/photos")" "${wide[@]}" \
  --installer "$(winpath "$work/setup.exe")" "$(winpath "$work/setup-show")" >"$work/setup.txt" 2>&1 || rc=$?
tr -d '\r' <"$work/setup.txt"
[ "$rc" -ne 0 ] && grep -q "needs NSIS's makensis.exe, looked for in the folders of the search path (PATH) only" "$work/setup.txt"
grep -q "nothing was written" "$work/setup.txt"
[ ! -e "$work/setup-show" ] && [ ! -e "$work/setup.exe" ] || { echo "a show was written without makensis"; exit 1; }
echo "without makensis on the search path nothing is written, and the one in the current folder is not run"
