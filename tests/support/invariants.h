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
class TScrollBox;
class TRod;
class TTimer;
} // namespace kalorix

namespace kalorix::test {

class BenchInvariants {
public:
    // "" when all holds, else what is broken. `buttonsHeld`: whether any
    // mouse button is down now. Call after every event: a rod's timer may
    // outlive its last warm tick by less than one interval only.
    std::string Check(const TScrollBox &box, bool buttonsHeld);

private:
    // Each rod's timer and when it was first seen.
    std::map<const TRod *, std::pair<const TTimer *, std::int64_t>> FTimerSeen;
};

} // namespace kalorix::test
