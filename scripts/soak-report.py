#!/usr/bin/env python3
"""What a show's process held, turn after turn, from its frame log ("holds" lines), reported as
growth after a warm-up: one line, as scripts/soak.sh prints it. Exit 1 when handles or threads
grow by more than ten per 1,000 turns.
    soak-report.py FRAME_LOG BUILD [PLOT_PREFIX]"""
import subprocess
import sys

log, build = sys.argv[1], sys.argv[2]
plot = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
rows = []
for line in open(log, errors="replace"):
    f = line.split()
    if f and f[0] == "holds" and len(f) >= 18:
        rows.append({f[i]: int(f[i + 1]) for i in range(2, len(f) - 1, 2)})
if len(rows) < 10:
    sys.exit(f"{build}: only {len(rows)} turns were logged")
# The log may hold every Nth turn only (LUMORA_TEST_HOLDS_EVERY): turns are counted by number.
turns = rows[-1]["turn"]
warm = max(turns // 10, min(100, turns // 2))
after = [r for r in rows if r["turn"] > warm] or rows[-1:]


def growth(key):
    """Per 1,000 turns after the warm-up: the least a counter held over the last fifth of the
    turns against the least over the first fifth after the warm-up (what comes and goes within
    a turn, a decode's handles, is not growth); None where the system gives nothing."""
    values = [r[key] for r in after]
    if all(v <= 0 for v in values):
        return None
    fifth = max(len(values) // 5, 1)
    first, last = min(values[:fifth]), min(values[-fifth:])
    apart = max(after[-fifth]["turn"] - after[0]["turn"], 1)
    return (last - first) * 1000 / apart


def said(g):
    return "n/a" if g is None else f"{round(g):+d}"


base = next((r for r in rows if r["turn"] >= 1000), rows[-1]) if turns > 1000 else after[0]
base = base["private"]
private = None if base <= 0 else 100 * (rows[-1]["private"] - base) / base
figures = {k: growth(k) for k in ("handles", "gdi", "user", "threads")}
print(f"{build}: {turns} turns; per 1000 turns after warm-up: " +
      ", ".join(f"{k} {said(v)}" for k, v in figures.items()) +
      f"; private bytes {'n/a' if private is None else f'{round(private):+d} %'}")

if plot:
    # One small chart a counter, drawn by ImageMagick: the least it held in each of at most 300
    # runs of turns (as the growth is measured: what comes and goes within a turn is left out).
    run = max(1, -(-len(rows) // 300))
    for key in ("handles", "threads", "private", "working", "pool"):
        values = [min(r.get(key, 0) for r in rows[i:i + run]) for i in range(0, len(rows), run)]
        lo, hi = min(values), max(values)
        w, h = 600, 200
        points = " ".join(f"{40 + i * (w - 50) / max(len(values) - 1, 1):.1f},{h - 20 - (v - lo) * (h - 40) / max(hi - lo, 1):.1f}"
                          for i, v in enumerate(values))
        subprocess.run(["convert", "-size", f"{w}x{h}", "xc:white", "-stroke", "black", "-fill", "none",
                        "-draw", f"polyline {points}", "-stroke", "none", "-fill", "black",
                        "-draw", f"text 5,15 '{build} {key}, the least of each {run * turns // len(rows)} turns: {lo} to {hi} over {turns} turns'",
                        f"{plot}-{key}.png"], check=True)

# Handles or threads that grow are a leak, whatever else the process does: more than ten per
# 1,000 turns (one every hundred turns) fails; a run of a few hundred turns cannot tell less
# from what comes and goes within a turn.
bad = [k for k in ("handles", "threads") if figures[k] is not None and figures[k] > 10]
sys.exit(1 if bad else 0)
