#!/usr/bin/env bash
# Runs the saver on the bundled sample show. Until the Windows host can show it, this prints
# what the saver loads from the sample: its settings, its media lists and what it left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
LUMORA_NATIVE_ONLY=1 bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" native >/dev/null
"$root/build/native/lumora" inspect "$root/samples/show/Sample Show.scr" -- /s
