#!/usr/bin/env bash
# The settings dialog of the real .scr under Wine, driven with xdotool: /c opens it with its
# size and controls (a screenshot is kept); a new interval confirmed with Enter rewrites the
# data file, changing only saved keys and keeping the author's own background colour; Cancel
# and Alt+F4 leave the file byte for byte; Escape does nothing; the number fields clamp when
# left; a read-only file is left as it was and the dialog still closes.
set -euo pipefail
scr=$1 here=$2 samples=$3 shots=$4
source "$here/wine-env.sh"
wine_env_work dialog
wine_env_work_extra='chmod -R u+w "$work"'
cp -r "$samples/." "$work/"
cp "$scr" "$work/Sample Show.scr"
data="$work/Sample Show.002"
cp "$data" "$work/original.002"
wine reg add "HKCU\\Software\\Corvantis\\Sample Show" /ve /d "$(winpath "$work")" /f >/dev/null
cd "$work"

win=""
open_dialog() {
  start_show "Image Saver Setting" "Sample Show.scr" /c
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"  # X Y WIDTH HEIGHT of the client area
}
click_at() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.3; }
expect_closed() {
  for _ in $(seq 120); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
  if kill -0 "$pid" 2>/dev/null; then echo "the dialog did not close ($1)"; exit 1; fi
  wait "$pid"
  pid=""
}
# The interval field (on the first page) gets a new number.
type_interval() {
  click_at 181 186
  xdotool key End BackSpace BackSpace BackSpace BackSpace "$@"
  sleep 0.3
}

# Opens with the form's size; the screenshot shows the controls.
open_dialog
echo "dialog client area: ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 442 ] && [ "$HEIGHT" -eq 342 ]
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/dialog-options.png"
# The frame picture drags the window (here by its left strip).
x0=$X y0=$Y
xdotool mousemove $((X + 10)) $((Y + 200)) mousedown 1 mousemove $((X - 90)) $((Y + 150)) sleep 0.3 \
  mousemove $((X - 110)) $((Y + 140)) sleep 0.3 mouseup 1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "dragged from $x0,$y0 to $X,$Y"
[ "$X" -eq $((x0 - 120)) ] && [ "$Y" -eq $((y0 - 60)) ]
# Escape does nothing (said to the dialog: keys go to the window under the pointer).
xdotool mousemove $((X + WIDTH / 2)) $((Y + 20))
xdotool key Escape
sleep 1
kill -0 "$pid" || { echo "Escape closed the dialog"; exit 1; }
# Cancel after a change: nothing saved.
type_interval 4 4
click_at 386 317
expect_closed Cancel
cmp "$data" "$work/original.002"
echo "Escape ignored; Cancel left the file unchanged"

# Alt+F4 after a change: nothing saved.
open_dialog
type_interval 5 5
xdotool key alt+F4
expect_closed Alt+F4
cmp "$data" "$work/original.002"
echo "Alt+F4 left the file unchanged"

# Enter in the field: OK, with the number as typed.
open_dialog
type_interval 1 7 Return
expect_closed Enter
python3 - "$work/original.002" "$data" <<'PY'
import difflib, sys
# The keys a save writes; any other line must come through byte for byte.
saved = set("""StetchImage RandomImage AllowReverseTransition ClearOldImage PlayMusic RandomMusic LoopMusic
ImageInterval BackgroundColor EffectSpeed2 PicturePath MusicPath ForceHide Position X Y FontName FontSize
FontColor FontBold FontItalic FontUnderline FontStrikeout MouseMove MousePress KeyboardPress ShowCursor
OnlyEscKeyExit FlashRandom FlashMute FlashSize FlashQuality FlashColor FlashStopTime FlashDownloadTime
VideoRandom VideoMute VideoSize VideoDownloadTime VideoShowStatus VideoPreview FlashPreview WebRandom WebImage
WebSound WebVideo WebScript WebActiveX WebOffline WebHideScrollBar WebFlatBorder WebStopPopup WebInterval
WebMaxInterval WebShowStatus RandomPosition ScrName BuildName BuildAuthor BuildWebsite BuildEmail nagText
IconFile ImageEncrypt HideLumoraText Build_NotCreateIcons Build_DisableSetupPrompt Build_AddPassword
Build_AddNagWindow NoUserSetting Back_Mode_UseColor Back_Image_UseTiled Back_Image_Filename Back_Image_Path
MediaPlayerMp3 TransparentMode TransparentModeColor""".split())
old = open(sys.argv[1], "rb").read().split(b"\r\n")
new = open(sys.argv[2], "rb").read().split(b"\r\n")
key = lambda line: line.split(b"=", 1)[0].decode("latin-1") if b"=" in line else None
for op, a1, a2, b1, b2 in difflib.SequenceMatcher(None, old, new, autojunk=False).get_opcodes():
    if op == "equal":
        continue
    for line in (old[a1:a2] if op != "insert" else []) + (new[b1:b2] if op != "delete" else []):
        assert key(line) in saved, (op, line)
values = dict(line.split(b"=", 1) for line in new if key(line) in saved)
missing = [k for k in saved if k.encode() not in values]
assert not missing, missing
assert values[b"ImageInterval"] == b"17", values[b"ImageInterval"]
assert values[b"BackgroundColor"] == b"2105376"  # the author's own colour, none of the named ones: kept
print("saved: ImageInterval 17 and every saved key; every other line as it was")
PY

# The number fields keep their ranges once left: 5000 typed as the interval becomes 1000 when
# the speed field is clicked, 9 typed as the speed becomes 5 when OK is clicked.
cp "$work/original.002" "$data"
open_dialog
type_interval 5 0 0 0
click_at 181 212
xdotool key End BackSpace BackSpace BackSpace 9
sleep 0.3
click_at 301 317
expect_closed "OK after numbers out of range"
tr -d '\r' <"$data" | grep -x 'ImageInterval=1000'
tr -d '\r' <"$data" | grep -x 'EffectSpeed2=5'
echo "the number fields were clamped when left"

# Hidden tabs leave the strip but each page keeps its own: without user settings the one tab
# left, Readme, shows the same page (the builder's readme) as the third tab of the full dialog.
page_shot() { sleep 0.5; import -window root -crop "385x165+$((X + 35))+$((Y + 125))" +repage "$1"; }
pixels_apart() { compare -metric AE "$1" "$2" null: 2>&1 || true; }  # compare fails when they differ
printf 'Made for the harbour.\r\nEnjoy the lights.\r\n' >"$work/readme.txt"
cp "$work/original.002" "$data"
open_dialog
page_shot "$work/options.png"
click_at 195 104  # the third tab
page_shot "$work/readme-full.png"
[ "$(pixels_apart "$work/options.png" "$work/readme-full.png")" != 0 ] ||
  { echo "the Readme tab did not change the page"; exit 1; }
click_at 386 317
expect_closed "Cancel on the Readme page"
sed 's/^\[Set\]\r$/[Set]\r\nNoUserSetting=1\r/' "$work/original.002" >"$data"
grep -q '^NoUserSetting=1' "$data"
open_dialog
page_shot "$work/readme-only.png"
click_at 55 104  # the only tab
page_shot "$work/readme-only-clicked.png"
click_at 386 317
expect_closed "Cancel without user settings"
[ "$(pixels_apart "$work/readme-full.png" "$work/readme-only.png")" = 0 ] ||
  { cp "$work"/readme-*.png "$shots/"; echo "the Readme page differs when it is the only tab"; exit 1; }
[ "$(pixels_apart "$work/readme-full.png" "$work/readme-only-clicked.png")" = 0 ] ||
  { cp "$work"/readme-*.png "$shots/"; echo "clicking the only tab changed the page"; exit 1; }
echo "the Readme page is the same as the only tab as it is as the third"
rm "$work/readme.txt"

# A read-only data file stays as it was, and OK still closes the dialog.
cp "$work/original.002" "$data"
chmod a-w "$data"
open_dialog
type_interval 9 Return
expect_closed "OK on a read-only file"
cmp "$data" "$work/original.002"
echo "a read-only file was left unchanged and the dialog closed"

# "More Options": OK without a change adds none of its keys; pan and zoom switched on and one
# show across all monitors add exactly those two keys, and every other byte stays.
chmod u+w "$data"
cp "$work/original.002" "$data"
open_dialog
click_at 301 317
expect_closed "OK without a change"
cp "$data" "$work/unchanged.002"
open_dialog
click_at 260 104  # the fourth tab
click_at 260 158  # Pan and zoom
click_at 135 156  # the monitors' drop-down, then its third entry
click_at 135 198
click_at 70 269  # Clips of picture folders too
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/dialog-more-options.png"
click_at 301 317
expect_closed "OK on More Options"
python3 - "$work/original.002" "$work/unchanged.002" "$data" <<'PY'
import sys
original, unchanged, changed = (open(p, "rb").read() for p in sys.argv[1:])
for key in (b"Motion", b"MonitorLayout", b"RememberOrder", b"MotionZoom", b"MotionFill", b"ClipsInFolders", b"ClipSeconds"):
    assert b"\n" + key + b"=" not in unchanged, ("OK without a change wrote", key)
assert original.count(b"CaptionFromMetadata=1") == unchanged.count(b"CaptionFromMetadata=1") == 1
old, new = unchanged.split(b"\r\n"), changed.split(b"\r\n")
added = [line for line in new if line not in old]
assert sorted(added) == [b"ClipsInFolders=1", b"MonitorLayout=2", b"Motion=1"], added
assert [line for line in new if line not in added] == old, "a line other than the three added changed"
section = None
for line in new:
    if line.startswith(b"["):
        section = line
    elif line in added:
        assert section == b"[Set]", (line, section)
print("More Options: Motion=1, MonitorLayout=2 and ClipsInFolders=1 added to [Set], every other line as it was")
PY

# "Photos": the caption's look (the last entry, a band) and what stands beside other shapes (the
# last entry, pairs) add exactly those two keys.
cp "$work/unchanged.002" "$data"
open_dialog
click_at 55 104  # the first tab, then the strip's arrows to the fifth
xdotool key Right Right Right Right
sleep 0.5
click_at 164 160  # the look's drop-down: its last entry
xdotool key End Return
sleep 0.3
click_at 262 158  # the drop-down beside other shapes: its last entry, two side by side
xdotool key End Return
sleep 0.3
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shots/dialog-photos.png"
click_at 301 317
expect_closed "OK on Photos"
python3 - "$work/unchanged.002" "$data" <<'PY'
import sys
old, new = (open(p, "rb").read().split(b"\r\n") for p in sys.argv[1:])
added = [line for line in new if line not in old]
assert sorted(added) == [b"PortraitMode=2", b"TextEffect=3"], added
print("Photos: TextEffect=3 and PortraitMode=2 added, every other line as it was")
PY
