#!/usr/bin/env bash
# Under Windows' Japanese code page (932), where byte 0x5C (the backslash) is also the second
# byte of characters such as 表 (0x95 0x5C) and ソ (0x83 0x5C): a show whose saver, data file
# and pictures sit in folders of those names is found and shown.
set -euo pipefail
scr=$1 here=$2 samples=$3 acp_probe=$4
# A prefix of its own, made under the Japanese locale: Wine takes its code page from it.
LUMORA_WINE_PREFIX=prefix-ja
# The locale is compiled once, beside and then moved into place: one cut short is never taken
# for one that works, and one that does not work is compiled again.
localedir="$LUMORA_WINE_STATE/locale"
if ! LOCPATH=$localedir LC_ALL=ja_JP.UTF-8 python3 -c 'import locale; locale.setlocale(locale.LC_ALL, "")' 2>/dev/null; then
  mkdir -p "$localedir"
  rm -rf "$localedir/ja_JP.UTF-8"
  fresh=$(mktemp -d "$localedir/.fresh.XXXXXX")
  localedef -i ja_JP -f UTF-8 "$fresh/ja_JP.UTF-8"
  mv "$fresh/ja_JP.UTF-8" "$localedir/"
  rmdir "$fresh"
fi
export LOCPATH=$localedir LC_ALL=ja_JP.UTF-8
source "$here/wine-env.sh"
wine_env_work codepage
acp=$(wine "$acp_probe" | tr -d '\r')
echo "the ANSI code page under Wine: $acp"
[ "$acp" = 932 ]

show="$work/表/ソ"
mkdir -p "$show/写真"
cp "$samples/Evening Sky.jpg" "$samples/Coral Reef.jpg" "$samples/Glacier.jpg" "$show/写真/"
cp "$scr" "$show/Sample Show.scr"
# The data file as the builder writes it: in the code page, so 表 and ソ end in 0x5C.
python3 - "$show/Sample Show.002" "$(winpath "$show")" <<'PY'
import sys
path, folder = sys.argv[1], sys.argv[2]
lines = ["[Set]", "ImageInterval=1", "EffectSpeed2=1", "RandomImage=0", "nagText=Bye", "[Pictures]"]
lines += [folder + "\\写真\\" + n + "=1" for n in ["Evening Sky.jpg", "Coral Reef.jpg", "Glacier.jpg"]]
data = "\r\n".join(lines).encode("cp932") + b"\r\n"
assert b"\x95\x5c" in data and b"\x83\x5c" in data
open(path, "wb").write(data)
PY
cd "$show"
xdotool mousemove 512 384
start_show "Screen Show" "Sample Show.scr" /s
screen_shows_pictures_and_moves_on
key_ends_show_after_message
