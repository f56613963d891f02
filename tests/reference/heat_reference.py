#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""An exact reference for the heat model's cooling figures in the tests.

Written apart from the C++ code: values are exact binary fractions
n * 2**e, and every sum is rounded to a 64-bit significand, to nearest,
ties to even, as the x87 unit does; decimals are rounded from their exact
value. Prints the figures that tests/test_heat_model.cpp pins:

    python3 tests/reference/heat_reference.py      (a few seconds)
"""
from fractions import Fraction


def rounded(n, e):
    """n * 2**e rounded to a 64-bit significand, as (n, e)."""
    if n == 0:
        return (0, 0)
    sign, a = (-1, -n) if n < 0 else (1, n)
    extra = a.bit_length() - 64
    if extra > 0:
        q, r, half = a >> extra, a & ((1 << extra) - 1), 1 << (extra - 1)
        if r > half or (r == half and q & 1):
            q += 1
        a, e = q, e + extra
    return (sign * a, e)


def add(x, y):
    e = min(x[1], y[1])
    return rounded((x[0] << (x[1] - e)) + (y[0] << (y[1] - e)), e)


def compare(x, y):
    e = min(x[1], y[1])
    a, b = x[0] << (x[1] - e), y[0] << (y[1] - e)
    return (a > b) - (a < b)


def decimal(text):
    f = Fraction(text)
    k = 70 + f.denominator.bit_length() - f.numerator.bit_length()
    q, r = divmod(f.numerator << k, f.denominator)
    return rounded((q << 1) | (1 if r else 0), -k - 1)  # the last bit: anything left


AMBIENT, CLAMP, FRONT = decimal("20.0"), decimal("20.01"), decimal("60.0")
MINUS_COOLING = (-decimal("0.01")[0], decimal("0.01")[1])
STEPS = {"copper": "0.4", "iron": "0.08", "glass": "10.0", "aluminium": "0.24", "graphite": "0.15", "zinc": "0.12"}


class Rod:
    def __init__(self, step):
        self.step, self.t, self.reach, self.front = decimal(step), [AMBIENT] * 171, 0, 0

    def front_test(self, i):
        if i < 170 and compare(self.t[i], FRONT) >= 0 and compare(self.t[i + 1], FRONT) < 0 and i > 25:
            self.front = i - 25

    def tick(self, heated):
        self.reach = self.reach + 1 if self.reach < 170 else 1
        for i in range(1, (self.reach if heated else 170) + 1):
            if heated:
                self.t[i] = add(self.t[i], self.step)
            else:
                self.t[i] = AMBIENT if compare(self.t[i], CLAMP) <= 0 else add(self.t[i], MINUS_COOLING)
            self.front_test(i)
        return not heated and compare(self.t[1], AMBIENT) == 0


def heated(material, ticks):
    rod = Rod(STEPS[material])
    for _ in range(ticks):
        rod.tick(True)
    return rod


if __name__ == "__main__":
    for material, ticks in [("copper", 1), ("glass", 1), ("glass", 2), ("copper", 35), ("iron", 169), ("zinc", 111)]:
        rod, t = heated(material, ticks), 1
        while not rod.tick(False):
            t += 1
        print(f"{material} heated {ticks} ticks: timer released at cooling tick {t}")
    rod, changes, t, previous = heated("copper", 200), [], 0, None
    print("copper heated 200 ticks: front", rod.front)
    while True:
        t += 1
        released = rod.tick(False)
        if rod.front != previous:
            changes.append((t, rod.front))
            previous = rod.front
        if released:
            break
    print("  (cooling tick, front):", changes)
    print("  released at cooling tick", t, "front", rod.front)
