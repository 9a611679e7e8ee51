#!/usr/bin/env bash
# Windows' own picture kinds and GDI captions (picture_probe.exe), and a recorded show with
# lumora.exe: JPEG, GIF and BMP decoding, composition and captions in the Windows build.
set -euo pipefail
probe=$1 here=$2 lumora=$3 samples=$4
source "$here/wine-env.sh"
work=$(mktemp -d "$LUMORA_WINE_STATE/pictures.XXXXXX")
trap 'rm -rf "$work"; wine_env_cleanup' EXIT
wine "$probe" "$(winpath "$work")" | tr -d '\r'
wine "$lumora" record --builder-folder "$(winpath "$samples")" --size 320x240 --seconds 6 \
  "$(winpath "$samples/Sample Show.002")" "$(winpath "$work/frames")"
frames=$(ls "$work/frames" | wc -l)
echo "recorded $frames frames"
[ "$frames" -eq 150 ]
