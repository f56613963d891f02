#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The bars the experiment must leave on the paper, worked out here on its own
for the end-to-end test: a reference of the heat model, and the number of
heated ticks that the times measured around the clicks allow.

The heat model: every temperature is kept exactly, as a whole number of
2**-70 degrees (every step and limit of the model is one), and every sum is
rounded to a 64-bit significand, to nearest with ties to even: the x87
extended arithmetic the model is defined in. `check` recomputes the worked
figures of the model (FIRST_AT below) with it.

The ticks: the program's timers run on a shared 50 ms beat. A rod's 100 ms
timer, made at time T0, first ticks on the first beat at or after T0 + 100 ms
on the program's whole-millisecond clock, so tick k is due in
[T0 - 1 + 100 k, T0 + 50 + 100 k); a tick is never early, and a late one
comes at the next wake-up, made up. How late the beat is handled is measured on the screen: a
flame changes on every beat, and the times its changes are seen spread over
J ms of the beat (or a change comes J ms more than a beat after the one
before); a beat with no change seen was missed, and with it maybe a tick.
The rod is made while the program handles the click on the burner's switch,
which falls between SENT0 (just before the click went out) and SEEN0 (when a
stopwatch clicked right after it was seen running: input is handled in
order). The lift-off is handled between SENT1 and SEEN1 (the rod seen gone).
A tick counts when it ran before the lift-off, so the heated ticks n satisfy

  n >= floor((SENT1 - SEEN0 - 50 - J) / 100) - MISSED   (surely handled before)
  n <= floor((SEEN1 - SENT0 + 1) / 100)                 (due at the latest before)

  fronts MATERIAL N1 N2     -> "N FRONT" for N1 <= N <= N2 heated ticks of a
                               fresh rod heated without a break
  check [MATERIAL..]        -> recomputes the worked figures (of every material
                               or those named), says whether they hold
  jitter FROM UNTIL         -> reads "BEFORE AFTER" lines of a flame's changes,
                               uses those seen between FROM and UNTIL (ms since
                               the epoch) and prints "J CHANGES MISSED"
  when SENT0 SEEN0 J AFTER  -> a time (ms since the epoch) at least AFTER ms after
                               SENT0 to send the lift-off at: the middle of a gap
                               between the times tick k and tick k + 1 can be due
                               and handled in, so that both bounds above meet
  expect MATERIAL SENT0 SEEN0 SENT1 SEEN1 J MISSED
                            -> "NMIN NMAX HEIGHT..": the heated ticks the times
                               allow, and every front height they can give
"""
import math
import sys
from fractions import Fraction

UNIT = 70  # temperatures in units of 2**-UNIT degrees
ROWS = 170


def extended(q):
    """The x87 extended value nearest to the non-negative rational q, in units."""
    q = Fraction(q) * 2**UNIT
    if q == 0:
        return 0
    # Scale to a 64-bit significand m * 2**e, then round m to nearest, ties to even.
    e = q.numerator.bit_length() - q.denominator.bit_length() - 64
    while q / Fraction(2)**e >= 2**64:
        e += 1
    while q / Fraction(2)**e < 2**63:
        e -= 1
    m = q / Fraction(2)**e
    whole = m.numerator // m.denominator
    rest = m - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2):
        whole += 1
    v = whole * Fraction(2)**e
    assert v.denominator == 1, "the unit is too coarse for this value"
    return int(v)


def rounded(v):
    """An exact sum v (a whole number of units) rounded to 64 significant bits."""
    drop = v.bit_length() - 64
    if drop <= 0:
        return v
    whole, rest = divmod(v, 1 << drop)
    half = 1 << (drop - 1)
    if rest > half or (rest == half and whole & 1):
        whole += 1
    return whole << drop


STEPS = {  # degrees per heated row per tick
    "copper": Fraction(4, 10),
    "iron": Fraction(8, 100),
    "glass": Fraction(10),
    "aluminium": Fraction(24, 100),
    "graphite": Fraction(15, 100),
    "zinc": Fraction(12, 100),
}
T20 = extended(20)
T60 = extended(60)


def fronts(material):
    """Yields (n, front) after every heated tick n = 1, 2, ... of a fresh rod."""
    step = extended(STEPS[material])
    temps = [T20] * (ROWS + 2)  # rows 1..170; [0] and [171] unused
    reach = 0
    front = 0
    n = 0
    while True:
        n += 1
        reach = reach + 1 if reach < ROWS else 1
        for i in range(1, reach + 1):
            temps[i] = rounded(temps[i] + step)
            # Row i has been warmed in this tick, row i + 1 not yet.
            if i < ROWS and temps[i] >= T60 and temps[i + 1] < T60 and i >= 26:
                front = i - 25
        yield n, front


# The worked figures: the first heated tick at which the front is at least
# 1, 25, 50, 100 and 144 pixels high.
FIRST_AT = {
    "copper": (125, 149, 248, 472, 8500),
    "iron": (600, 745, 944, 1864, 42500),
    "glass": (29, 53, 78, 128, 340),
    "aluminium": (217, 265, 315, 663, 14279),
    "graphite": (317, 414, 489, 1011, 22779),
    "zinc": (409, 481, 630, 1326, 28390),
}
HEIGHTS = (1, 25, 50, 100, 144)


def check(materials):
    ok = True
    for material in materials:
        ticks = FIRST_AT[material]
        found = {}
        for n, front in fronts(material):
            for h in HEIGHTS:
                if front >= h and h not in found:
                    found[h] = n
            if len(found) == len(HEIGHTS):
                break
        got = tuple(found[h] for h in HEIGHTS)
        print(material, got, "ok" if got == ticks else f"expected {ticks}")
        ok &= got == ticks
    return ok


BEAT = 50


def jitter(lines, start, until):
    """How late the beat came (J), how many changes, how many beats missed."""
    seen = [float(line.split()[1]) for line in lines if line.strip()]
    seen = sorted(t for t in seen if start <= t < until)
    if len(seen) < 10:
        raise SystemExit(f"too few changes to measure the beat: {len(seen)}")
    # The smallest arc of the beat that holds every time a change was seen.
    phases = sorted(t % BEAT for t in seen)
    gaps = [b - a for a, b in zip(phases, phases[1:])] + [phases[0] + BEAT - phases[-1]]
    spread = BEAT - max(gaps)
    # A change more than a beat after the one before came that much late, at
    # least; one after two beats or more leaves beats out.
    steps = [b - a for a, b in zip(seen, seen[1:])]
    late = max(steps) - BEAT
    missed = sum(max(0, round(d / BEAT) - 1) for d in steps)
    return max(spread, late), len(seen), missed


def ticks(sent0, seen0, sent1, seen1, j, missed):
    low = math.floor((sent1 - seen0 - BEAT - j) / 100) - missed
    high = math.floor((seen1 - sent0 + 1) / 100)
    return max(low, 0), high


def lift_time(sent0, seen0, j, after, press=3):
    # Tick k is due and handled within [SENT0 - 1 + 100 k, SEEN0 + 50 + 100 k + J];
    # the lift-off is handled within PRESS ms of being sent.
    k = math.ceil((sent0 + after - (seen0 + BEAT + j)) / 100)
    start = seen0 + BEAT + j + 100 * k
    end = sent0 - 1 + 100 * (k + 1) - press
    return (start + end) / 2 if end > start else sent0 + after


def main(argv):
    if len(argv) == 4 and argv[1] == "jitter":
        j, n, missed = jitter(sys.stdin.readlines(), float(argv[2]), float(argv[3]))
        print(f"{j:.1f} {n} {missed}")
    elif len(argv) == 6 and argv[1] == "when":
        print(f"{lift_time(*(float(a) for a in argv[2:6])):.3f}")
    elif len(argv) == 9 and argv[1] == "expect":
        low, high = ticks(*(float(a) for a in argv[3:8]), int(argv[8]))
        heights = set()
        for n, front in fronts(argv[2]):
            if n >= low:
                heights.add(front)
            if n >= high:
                break
        print(low, high, *sorted(heights))
    elif len(argv) >= 2 and argv[1] == "fronts":
        material, first, last = argv[2], int(argv[3]), int(argv[4])
        for n, front in fronts(material):
            if n >= first:
                print(n, front)
            if n >= last:
                break
    elif len(argv) >= 2 and argv[1] == "check":
        sys.exit(0 if check(argv[2:] or FIRST_AT) else 1)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
