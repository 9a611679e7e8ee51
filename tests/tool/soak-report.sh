#!/usr/bin/env bash
# The soak's report on frame logs made up for it: a process that holds steady passes, one that
# leaks a handle or a thread every turn fails with its growth, a lone spike of the handle table
# (seen under Wine now and then) is no growth, and private bytes are given against turn 1,000,
# also when only every Nth turn is logged.
set -euo pipefail
report=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log() {  # turns, handles(t), threads(t), private(t): awk expressions of t; [every Nth turn logged]
  awk -v n="$1" -v step="${5:-1}" "BEGIN { for (t = step; t <= n; t += step)
    printf \"holds %d handles %d gdi 0 user 0 threads %d private %d working 1 pool 0 turn %d\\r\\n\", t, $2, $3, $4, t }" >"$work/frames.log"
}
check() {  # want-status want-text: the report on the log made last
  local out status=0
  out=$(python3 "$report" "$work/frames.log" win64 2>&1) || status=$?
  echo "$out"
  [ "$status" = "$1" ] || { echo "FAILED: exit $status, not $1"; exit 1; }
  case "$out" in *"$2"*) ;; *) echo "FAILED: not \"$2\""; exit 1 ;; esac
}
log 3000 '90 + t % 3' '10' '200000000'
check 0 'win64: 3000 turns; per 1000 turns after warm-up: handles +0, gdi n/a, user n/a, threads +0; private bytes +0 %'
log 3000 '90 + t' '10' '200000000'
check 1 'handles +1000'
log 3000 '90' '10 + int(t / 50)' '200000000'
check 1 'threads +20'
log 3000 '(t % 997 == 0) ? 1000 : 92' '10' '200000000 + (t > 2000 ? 20000000 : 0)'
check 0 'handles +0, gdi n/a, user n/a, threads +0; private bytes +10 %'
# Every tenth turn logged, as a long run does: growth is per 1,000 turns, not per 1,000 lines.
log 30000 '90 + int(t / 50)' '10' '200000000 + t * 100' 10
check 1 'win64: 30000 turns; per 1000 turns after warm-up: handles +20, gdi n/a, user n/a, threads +0; private bytes +1 %'
log 5 '90' '10' '1'
check 1 'only 5 turns were logged'
echo "the report passes a steady process, fails a leaking one, and leaves lone spikes out"
