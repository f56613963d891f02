// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "heat_model.h"

namespace kalorix {

namespace {
// Rounded as the x87 unit rounds the decimals, not doubles widened.
template <class T>
struct Temperatures {
    static constexpr T Ambient = FromDecimal<T>(KALORIX_DECIMAL(20.0));
    static constexpr T ClampLimit = FromDecimal<T>(KALORIX_DECIMAL(20.01));
    static constexpr T CoolingStep = FromDecimal<T>(KALORIX_DECIMAL(0.01));
    static constexpr T Front = FromDecimal<T>(KALORIX_DECIMAL(60.0));
};
} // namespace

template <class T>
BasicRodHeat<T>::BasicRodHeat(T step) : FStep(step)
{
    FTemps.fill(Temperatures<T>::Ambient);
}

template <class T>
void BasicRodHeat<T>::FrontTest(int i)
{
    // Row i has been stepped in this tick, row i + 1 maybe not; the highest
    // boundary row of a tick wins because it is tested last.
    if (i < Rows && Temp(i) >= Temperatures<T>::Front && Temp(i + 1) < Temperatures<T>::Front && i > HiddenRows)
        FFront = i - HiddenRows;
}

template <class T>
bool BasicRodHeat<T>::Tick()
{
    using C = Temperatures<T>;
    if (++FReach > Rows)
        FReach = 1;

    if (FHeated) {
        for (int i = 1; i <= FReach; ++i) {
            SetTemp(i, Temp(i) + FStep);
            FrontTest(i);
        }
        return false;
    }

    for (int i = 1; i <= Rows; ++i) {
        const T t = Temp(i);
        SetTemp(i, t <= C::ClampLimit ? C::Ambient : t - C::CoolingStep);
        FrontTest(i);
    }
    // Row 1 is final once stepped, so testing it after the loop is the same
    // as testing it after every row.
    return Temp(1) == C::Ambient;
}

template class BasicRodHeat<SoftExtended>;
#if KALORIX_LONG_DOUBLE_IS_X87
template class BasicRodHeat<long double>;
#endif

} // namespace kalorix
