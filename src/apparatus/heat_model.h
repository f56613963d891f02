// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rods' heat model: one temperature per pixel row, warmed from the lower
// end by a growing run of rows, cooled row by row, with the 60-degree front
// as its only output. Plain C++ so that it can be driven without a window.

#include "extended.h"

#include <array>
#include <cstddef>

namespace kalorix {

// Each material's heating step, degrees per heated row per tick.
struct HeatingSteps {
    static constexpr Decimal Copper = KALORIX_DECIMAL(0.4);
    static constexpr Decimal Iron = KALORIX_DECIMAL(0.08);
    static constexpr Decimal Glass = KALORIX_DECIMAL(10.0);
    static constexpr Decimal Aluminium = KALORIX_DECIMAL(0.24);
    static constexpr Decimal Carbon = KALORIX_DECIMAL(0.15);
    static constexpr Decimal Zinc = KALORIX_DECIMAL(0.12);
};

// T is Extended in the program; the tests run the model with both the x87
// unit and SoftExtended where both exist and compare them bit for bit.
template <class T>
class BasicRodHeat {
public:
    static constexpr int Rows = 170;
    // The 25 lowest rows stand below the paper's lower edge and never count.
    static constexpr int HiddenRows = 25;
    static constexpr int MaxFront = Rows - 1 - HiddenRows; // 144

    explicit BasicRodHeat(T step);

    // One 100 ms tick. Returns true when the rod has come back to 20 degrees
    // in this tick, that is when the caller must release its timer.
    bool Tick();

    T Step() const { return FStep; }
    // Row i counts from 1 (the lowest row, next to the flame) to 170.
    T Temp(int i) const { return FTemps[static_cast<std::size_t>(i - 1)]; }
    void SetTemp(int i, T t) { FTemps[static_cast<std::size_t>(i - 1)] = t; }

    bool FHeated = false;
    int FReach = 0;
    int FFront = 0;

private:
    void FrontTest(int i);

    T FStep;
    std::array<T, Rows> FTemps;
};

extern template class BasicRodHeat<SoftExtended>;
#if KALORIX_LONG_DOUBLE_IS_X87
extern template class BasicRodHeat<long double>;
#endif

using RodHeat = BasicRodHeat<Extended>;

} // namespace kalorix
