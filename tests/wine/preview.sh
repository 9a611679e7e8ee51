#!/usr/bin/env bash
# The preview switch under Wine: preview_parent.exe plays the Display Properties dialog.
set -euo pipefail
probe=$1 here=$2 scr=$3 samples=$4
source "$here/wine-env.sh"
work=$(mktemp -d "$LUMORA_WINE_STATE/preview.XXXXXX")
trap 'rm -rf "$work"; wine_env_cleanup' EXIT
cp "$samples/Small Sun.jpg" "$samples/Candy.jpg" "$work/"
cp "$scr" "$work/Preview.scr"
printf '[Set]\r\nImageInterval=1\r\nEffectSpeed2=1\r\n[Pictures]\r\nSmall Sun.jpg=1\r\nCandy.jpg=1\r\n' > "$work/Preview.002"
export LUMORA_FRAME_LOG="$(winpath "$work/frames.log")"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES"
cd "$work"
wine "$probe" "$(winpath "$work/Preview.scr")" "$LUMORA_FRAME_LOG" | tr -d '\r'
