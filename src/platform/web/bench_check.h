#pragma once
// What must hold on the bench after any sequence of the user's events, as the
// desktop's random-input test checks it, for the page's tests to call: links
// agree on both sides, one bin, timers only where they are needed, the heat
// model sane, sound only while a burner burns. And a description of the bench
// for the tests to find the items by.

#include <string>

namespace kalorix {
class TScrollBox;
}

namespace kalorix::web {

// "" when the bench is consistent, else what is wrong. `buttonsHeld`: whether
// a mouse button is down now (no drag may go on without one).
std::string CheckBench(const TScrollBox &box, bool buttonsHeld);

// The items, bottom first, with their places and states, as JSON.
std::string DescribeBench(const TScrollBox &box);

} // namespace kalorix::web
