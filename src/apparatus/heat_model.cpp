#include "heat_model.h"

namespace kalorix {

namespace {
// Nearest extended values to the decimals, not doubles widened.
constexpr Extended Ambient = 20.0L;
constexpr Extended ClampLimit = 20.01L;
constexpr Extended CoolingStep = 0.01L;
constexpr Extended FrontTemp = 60.0L;
} // namespace

RodHeat::RodHeat(Extended step) : FStep(step)
{
    FTemps.fill(Ambient);
}

void RodHeat::FrontTest(int i)
{
    // Row i has been stepped in this tick, row i + 1 maybe not; the highest
    // boundary row of a tick wins because it is tested last.
    if (i < Rows && Temp(i) >= FrontTemp && Temp(i + 1) < FrontTemp && i > HiddenRows)
        FFront = i - HiddenRows;
}

bool RodHeat::Tick()
{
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
        const Extended t = Temp(i);
        SetTemp(i, t <= ClampLimit ? Ambient : t - CoolingStep);
        FrontTest(i);
    }
    // Row 1 is final once stepped, so testing it after the loop is the same
    // as testing it after every row.
    return Temp(1) == Ambient;
}

} // namespace kalorix
