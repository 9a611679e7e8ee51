#!/usr/bin/env bash
# The profile functions of Windows (Wine) and the saver's INI reader give the same answers.
set -euo pipefail
probe=$1 here=$2
source "$here/wine-env.sh"
work=$(mktemp -d "$LUMORA_WINE_STATE/ini.XXXXXX")
trap 'rm -rf "$work"; wine_env_cleanup' EXIT
corpus=($(python3 "$here/make-ini-corpus.py" "$work/corpus"))
args=()
for f in "${corpus[@]}"; do args+=("$(winpath "$f")"); done
wine "$probe" "$(winpath "$work/scratch.ini")" "${args[@]}" | tr -d '\r'
