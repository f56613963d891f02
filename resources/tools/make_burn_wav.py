#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes resources/burn.wav: the roar of the lit burner, played in a loop.

Mono, 16-bit, 22050 Hz, 2 s. Filtered noise: a low roar, a softer hiss
on top, and a slow flutter in loudness. The last quarter second is
cross-faded into the start so the loop point has no click.
Standard library only; the fixed seed makes every run write the same file.
"""

import math
import os
import random
import struct
import wave

RATE = 22050
SECONDS = 2.0
FADE = 0.25          # seconds of cross-fade at the loop point
PEAK = 0.5           # -6 dBFS
SEED = 1958

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "burn.wav")


def one_pole(cutoff):
    """Coefficient of a one-pole low-pass at `cutoff` Hz."""
    return 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)


def noise(n, rng):
    n_total = n
    # filters need to settle before the part we keep
    warm = RATE // 2
    a_roar = one_pole(520.0)
    a_rumble = one_pole(90.0)
    a_hiss = one_pole(2500.0)
    a_flutter = one_pole(6.0)
    lp1 = lp2 = rumble = hiss_lp = flutter = 0.0
    out = []
    for i in range(warm + n_total):
        w = rng.uniform(-1.0, 1.0)
        # roar: white noise through two low-passes, plus a deeper rumble
        lp1 += a_roar * (w - lp1)
        lp2 += a_roar * (lp1 - lp2)
        rumble += a_rumble * (w - rumble)
        roar = 2.0 * lp2 + 1.2 * rumble
        # hiss: what is left above a few kHz, kept soft
        hiss_lp += a_hiss * (w - hiss_lp)
        hiss = w - hiss_lp
        # flutter: very slow random change of loudness, about +-12 %
        flutter += a_flutter * (rng.uniform(-1.0, 1.0) - flutter)
        gain = 1.0 + 4.0 * flutter
        if i >= warm:
            out.append(gain * (roar + 0.18 * hiss))
    return out


def main():
    rng = random.Random(SEED)
    n = int(RATE * SECONDS)
    f = int(RATE * FADE)
    x = noise(n + f, rng)
    # the tail that would follow the loop end is faded into the start;
    # equal-power curves since the two pieces are unrelated noise
    y = x[:n]
    for i in range(f):
        t = (i + 0.5) / f
        y[i] = x[i] * math.sin(t * math.pi / 2) + \
            x[n + i] * math.cos(t * math.pi / 2)
    # remove any DC so the loop does not thump
    mean = sum(y) / n
    y = [v - mean for v in y]
    scale = PEAK * 32767 / max(abs(v) for v in y)
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in y)
    with wave.open(OUT, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print("wrote", os.path.relpath(OUT, os.path.dirname(os.path.dirname(HERE))))


if __name__ == "__main__":
    main()
