// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What must hold of a workbench between any two events, whatever the user
// did: links agree on both sides, standing rods sit in their slots, timers
// run exactly where something needs them, temperatures never rise with
// height, one bin, no sound without a flame, no drag without a button, no
// focus rectangle but the dragged item's.
// Free of any toolkit, so that every backend's tests can ask it.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace kalorix {
class TGraphicControl;
class TScrollBox;
class TRod;
class TTimer;
} // namespace kalorix

namespace kalorix::test {

// What kind of item it is, in a word: "bin", "paper", "burner", "rod" ...
std::string ItemKind(const TGraphicControl *c);

class BenchInvariants {
public:
    // `timerGraceMs`: how long a rod may keep its timer at 20 degrees. Its
    // releasing tick comes one interval (100 ms) after the last warm one on
    // virtual time; real timers may wake later on a busy machine.
    // `alone`: the program's one workbench; a test may keep others beside
    // it, whose items' timers then count as theirs.
    explicit BenchInvariants(std::int64_t timerGraceMs = 100, bool alone = true)
        : FTimerGraceMs(timerGraceMs), FAlone(alone)
    {
    }

    // "" when all holds, else what is broken. `buttonsHeld`: whether any
    // mouse button is down now. Call after every event.
    std::string Check(const TScrollBox &box, bool buttonsHeld);

private:
    std::int64_t FTimerGraceMs;
    bool FAlone;
    // Each rod's timer and when it was first seen.
    std::map<const TRod *, std::pair<const TTimer *, std::int64_t>> FTimerSeen;
};

} // namespace kalorix::test
