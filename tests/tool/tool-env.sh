# Sourced by the tool tests: a work folder of their own (the current folder, removed at the
# end) and `fails`.
set -euo pipefail
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
fails() {  # expected words on standard error, then the command; it must exit non-zero
  local words=$1; shift
  if "$@" >out.txt 2>err.txt; then echo "FAILED: $* succeeded"; exit 1; fi
  grep -q -- "$words" err.txt || { echo "FAILED: $* said:"; cat err.txt; exit 1; }
  echo "ok: $* -> $(tail -1 err.txt)"
}
