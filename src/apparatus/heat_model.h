#pragma once
// The rods' heat model: one temperature per pixel row, warmed from the lower
// end by a growing run of rows, cooled row by row, with the 60-degree front
// as its only output. Plain C++ so that it can be driven without a window.

#include <array>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "The heat model needs x87 80-bit extended precision (a 64-bit significand) "
              "for long double; on this target the figures of the experiment would differ.");

namespace kalorix {

using Extended = long double;

class RodHeat {
public:
    static constexpr int Rows = 170;
    // The 25 lowest rows stand below the paper's lower edge and never count.
    static constexpr int HiddenRows = 25;
    static constexpr int MaxFront = Rows - 1 - HiddenRows; // 144

    explicit RodHeat(Extended step);

    // One 100 ms tick. Returns true when the rod has come back to 20 degrees
    // in this tick, that is when the caller must release its timer.
    bool Tick();

    Extended Step() const { return FStep; }
    // Row i counts from 1 (the lowest row, next to the flame) to 170.
    Extended Temp(int i) const { return FTemps[static_cast<std::size_t>(i - 1)]; }
    void SetTemp(int i, Extended t) { FTemps[static_cast<std::size_t>(i - 1)] = t; }

    bool FHeated = false;
    int FReach = 0;
    int FFront = 0;

private:
    void FrontTest(int i);

    Extended FStep;
    std::array<Extended, Rows> FTemps;
};

} // namespace kalorix
