#!/usr/bin/env bash
# The settings dialog at 100, 150 and 200 % (LogPixels 96, 144, 192, in a prefix of its own):
# the form grows with the scale, and on every tab every check box, radio button and label of
# the pages shows its whole text: its ink (read off a screenshot, not from the program) stops
# short of the control's right edge and is as much wider than at 100 % as the scale says; no
# two controls overlap but a group and what it holds. Screenshots of every tab are kept. A
# caption of capitals is twice as tall on the screen at 200 % as at 100 %.
set -euo pipefail
scr=$1 here=$2 samples=$3 probe=$4 shots=$5
LUMORA_WINE_PREFIX=prefix-dpi
source "$here/wine-env.sh"
wine_env_sample_show scales "$samples" "$scr"
cp "$probe" "$work/window_probe.exe"
cp "$scr" "$work/Caption.scr"
convert -size 320x240 xc:'#203050' -type truecolor "$work/plain.png"
printf '[Set]\r\nStetchImage=1\r\nImageInterval=30\r\n[Caption]\r\nPosition=3\r\nFontName=DejaVu Sans\r\nFontSize=24\r\nFontColor=16777215\r\n[Pictures]\r\nplain.png=1\r\n[captions]\r\nplain.png=HHHH\r\n' >"$work/Caption.002"

for dpi in 96 144 192; do
  for key in "HKCU\\Control Panel\\Desktop" "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  done
  start_show "Image Saver Setting" "Sample Show.scr" /c
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"  # X Y WIDTH HEIGHT of the client area
  echo "$dpi dpi: the dialog is ${WIDTH}x${HEIGHT}"
  echo "$dpi $WIDTH $HEIGHT" >>"$work/sizes"
  for tab in 0 1 2 3 4; do
    # The first tab clicked (its middle at 100 %, scaled), then the strip's arrow keys.
    xdotool mousemove $((X + 55 * dpi / 96)) $((Y + 104 * dpi / 96)) click 1
    for _ in $(seq "$tab"); do xdotool key Right; done
    sleep 0.7
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/dialog-$dpi-tab$tab.png"
    wine window_probe.exe controls "Image Saver Setting" | tr -d '\r' >"$work/controls-$dpi-$tab.txt"
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  # A caption of capitals over a plain picture, at this scale: its height on the screen.
  start_show "Screen Show" "Caption.scr" /s
  sleep 4
  import -window root "$shots/caption-$dpi.png"
  convert "$shots/caption-$dpi.png" -fuzz 20% -fill black +opaque white -trim -format "$dpi %h\n" info: >>"$work/captions"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
done
python3 - "$work/captions" <<'PY'
import sys
heights = dict(tuple(map(int, line.split())) for line in open(sys.argv[1]))
ratio = heights[192] / heights[96]
print(f"a caption's capitals: {heights[96]} pixels tall at 96 dpi, {heights[144]} at 144, {heights[192]} at 192 ({ratio:.3f} times)")
assert heights[96] >= 10 and 1.9 <= ratio <= 2.1, heights
PY

python3 - "$work" "$shots" <<'PY'
import subprocess, sys
work, shots = sys.argv[1:]
sizes = {int(d): (int(w), int(h)) for d, w, h in (l.split() for l in open(f"{work}/sizes"))}
for dpi, (w, h) in sizes.items():
    # The form's size follows the scale (edges rounded; wider only where a text asks for it).
    assert abs(h - round(342 * dpi / 96)) <= 1, (dpi, h)
    assert round(442 * dpi / 96) - 1 <= w <= round(442 * dpi / 96) * 1.1, (dpi, w)

def ink(shot, x, y, w, h):
    """The box of what is drawn in a control's rectangle, against its background (the corner's)."""
    out = subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fuzz", "25%", "-trim",
                          "-format", "%@", "info:"], capture_output=True, text=True, check=True).stdout
    size, left, _ = out.strip().split("+")
    return int(left), int(size.split("x")[0])

widths, problems, checked = {}, [], 0
for dpi in sizes:
    for tab in range(5):
        rows = []
        for line in open(f"{work}/controls-{dpi}-{tab}.txt"):
            kind, x, y, w, h, *text = line.rstrip("\n").split(" ")
            rows.append((kind, int(x), int(y), int(w), int(h), " ".join(text)))
        tabs = [r for r in rows if r[0].lower() == "systabcontrol32"]
        assert tabs, rows
        _, tx, ty, tw, th, _ = tabs[0]
        page = [r for r in rows if r[0] in ("check", "radio", "label", "group")
                and tx < r[1] and r[1] + r[3] < tx + tw and ty < r[2] and r[2] + r[4] < ty + th]
        for i, (kind, x, y, w, h, text) in enumerate(page):
            for other in page[:i]:
                ok, ox, oy, ow, oh, otext = other
                apart = x >= ox + ow or ox >= x + w or y >= oy + oh or oy >= y + h
                holds = lambda a, b: a[1] <= b[1] and a[2] <= b[2] and b[1] + b[3] <= a[1] + a[3] and b[2] + b[4] <= a[2] + a[4]
                if not apart and not (ok == "group" and holds(other, page[i])) and not (kind == "group" and holds(page[i], other)):
                    problems.append(f"{dpi} dpi: \"{text}\" overlaps \"{otext}\"")
            if kind == "group" or not text:
                continue
            left, width = ink(f"{shots}/dialog-{dpi}-tab{tab}.png", x, y, w, h)
            checked += 1
            if kind != "label" and left + width >= w - 1:
                problems.append(f"{dpi} dpi: \"{text}\" is cut at its control's right edge ({left}+{width} of {w})")
            widths[(dpi, text)] = width
for (dpi, text), width in widths.items():
    base = widths.get((96, text))
    if dpi != 96 and base:
        ratio = width / base
        if not 0.88 * dpi / 96 <= ratio <= 1.15 * dpi / 96:
            problems.append(f"{dpi} dpi: \"{text}\" is {width} pixels wide, {ratio:.2f} times its width at 96 dpi")
assert not problems, "\n".join(problems)
print(f"{checked} texts of check boxes, radio buttons and labels whole at 96, 144 and 192 dpi, each as much wider as the scale")
PY
