"""Checks that a recording (raw signed 16-bit mono, 8 kHz) holds the given tones, each for
at least 0.8 s, in the given order. Tenths of a second that straddle two tones (or a tone and
silence) read as some other frequency; runs shorter than 0.3 s are taken for such seams."""
import struct
import sys

path, wanted = sys.argv[1], [int(f) for f in sys.argv[2:]]
data = open(path, "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
rate, window = 8000, 800  # tenths of a second
tenths = []
for start in range(0, len(samples) - window, window):
    chunk = samples[start : start + window]
    if (sum(s * s for s in chunk) / window) ** 0.5 < 500:
        tenths.append(0)
        continue
    crossings = sum(1 for a, b in zip(chunk, chunk[1:]) if (a < 0) != (b < 0))
    tenths.append(round(crossings * rate / window / 2))

runs = []
for f in tenths:
    if runs and abs(runs[-1][0] - f) <= 25:
        runs[-1][1] += 1
    else:
        runs.append([f, 1])
tones = []
for f, n in runs:
    if f == 0 or n < 3:
        continue
    tone = min(wanted, key=lambda w: abs(w - f))
    if abs(tone - f) > 25:
        sys.exit("heard %d Hz for %d tenths of a second: none of the tracks" % (f, n))
    if tones and tones[-1][0] == tone:
        tones[-1][1] += n
    else:
        tones.append([tone, n])
print("heard (Hz, tenths of a second):", tones)
if [t[0] for t in tones] != wanted:
    sys.exit("the tones came as %s, not %s" % ([t[0] for t in tones], wanted))
if min(t[1] for t in tones) < 8:
    sys.exit("a track was cut short")
