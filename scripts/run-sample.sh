#!/usr/bin/env bash
# Runs the saver on the bundled sample show. Until the Windows host can put it on a screen,
# the show is played headless on a virtual clock and written as an animated GIF.
#   scripts/run-sample.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
LUMORA_NATIVE_ONLY=1 bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" native >/dev/null
show="$root/samples/show/Sample Show.scr"
out="$root/build/sample-show.gif"
echo "== what the sample show loads"
"$root/build/native/lumora" inspect --builder-folder "$root/samples/show" "$show" -- /s |
  python3 -c 'import json,sys; r=json.load(sys.stdin); print(len(r["Pictures"]), "pictures;", "left out:", [d["Key"] + " (" + d["Reason"] + ")" for d in r["Dropped"]])'
echo "== playing ${seconds} s of the show at 800x600"
"$root/build/native/lumora" record --builder-folder "$root/samples/show" --size 800x600 --seconds "$seconds" "$show" "$out"
echo "The show is in $out"
