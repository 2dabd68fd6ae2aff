"""Writes 60 s of stereo 44.1 kHz 16-bit PCM that sounds like music: a few drifting partials
and some noise, different on each side, so the encoder has real work."""
import array
import math
import random
import sys

RATE, SECONDS = 44100, 60
random.seed(1)
partials = [(110 * k * random.uniform(0.98, 1.02), 0.3 / k, random.uniform(0, 6.28)) for k in range(1, 9)]
samples = array.array("h")
for i in range(RATE * SECONDS):
    t = i / RATE
    envelope = 0.6 + 0.4 * math.sin(2 * math.pi * 0.5 * t)
    left = sum(a * math.sin(2 * math.pi * f * t + p) for f, a, p in partials) * envelope
    right = sum(a * math.sin(2 * math.pi * f * 1.5 * t + p) for f, a, p in partials[:5]) * envelope
    samples.append(int(max(-1, min(1, left * 0.8 + random.uniform(-0.05, 0.05))) * 32767))
    samples.append(int(max(-1, min(1, right * 0.8 + random.uniform(-0.05, 0.05))) * 32767))
if sys.byteorder != "little":
    samples.byteswap()
with open(sys.argv[1], "wb") as out:
    samples.tofile(out)
