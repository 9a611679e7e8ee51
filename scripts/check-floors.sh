#!/usr/bin/env bash
# The source folders are floors: a file includes only its own folder and folders below it
# (src/README.md). Lists every include that runs the wrong way and fails if there is one.
#   scripts/check-floors.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
declare -A floor=(
  [system]=0
  [settings]=1
  [slideshow]=2
  [pictures]=3 [music]=3 [dialog]=3 [host]=3
  [show]=4
  [platform]=5
  [tools]=6
)
bad=0 files=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  own=${file#"$root/src/"}
  own=${own%%/*}
  [ -n "${floor[$own]:-}" ] || { echo "$file: the folder $own has no floor in the table" >&2; bad=1; continue; }
  while IFS= read -r included; do
    [ "$included" = "$own" ] && continue
    [ -n "${floor[$included]:-}" ] || continue  # not a folder of src/ (a library's header)
    if [ "${floor[$included]}" -ge "${floor[$own]}" ]; then
      echo "${file#"$root/"} ($own, floor ${floor[$own]}) includes $included/ (floor ${floor[$included]})" >&2
      bad=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z0-9]+)\/.*/\1/p' "$file")
done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
[ "$files" -gt 0 ] || { echo "no source file under $root/src" >&2; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "== every include of the $files files of src/ goes to its own floor or one below"
