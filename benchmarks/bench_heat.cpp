// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The heat tick against its floor: a plain loop doing the same 170
// extended-precision additions (or clamped subtractions) and comparisons;
// and the tick with the software extended type, as on arm64 and WebAssembly.
#include "apparatus/heat_model.h"

#include <array>
#include <benchmark/benchmark.h>

using kalorix::BasicRodHeat;
using kalorix::Extended;
using kalorix::RodHeat;
using kalorix::SoftExtended;

namespace {

constexpr Extended Step = 0.4L;

void BM_WarmingTick(benchmark::State &state)
{
    RodHeat rod(Step);
    rod.FHeated = true;
    for (auto _ : state) {
        rod.FReach = RodHeat::Rows - 1; // every tick reaches all 170 rows
        rod.Tick();
        benchmark::DoNotOptimize(rod.FFront);
    }
}
BENCHMARK(BM_WarmingTick);

void BM_WarmingFloor(benchmark::State &state)
{
    // Row i lives in t[i - 1], the numbering that SetTemp uses for rows 1 to 170.
    std::array<Extended, 171> t;
    t.fill(20.0L);
    int front = 0;
    for (auto _ : state) {
        // Handing out the array's address makes the compiler assume its contents may be read or
        // changed here, so the additions cannot be merged across iterations or dropped.
        benchmark::DoNotOptimize(t.data());
        for (int i = 1; i <= 170; ++i) {
            t[i - 1] += Step;
            // All rows hold the same value, but t[i] has not yet been raised when row i is tested.
            // On the one tick that lifts them past 60, after about 100 additions of 0.4, the test
            // therefore passes for every i from 26 to 169, leaving front at 169 - 25 = 144.
            if (i < 170 && t[i - 1] >= 60.0L && t[i] < 60.0L && i > 25)
                front = i - 25;
        }
        benchmark::DoNotOptimize(front);
    }
}
BENCHMARK(BM_WarmingFloor);

void BM_CoolingTick(benchmark::State &state)
{
    RodHeat rod(Step);
    for (auto _ : state) {
        // The refill stays outside the measured time and starts every batch from the same 499 down
        // to 330. Pausing has a cost of its own, so 100 ticks share one pause.
        state.PauseTiming();
        for (int i = 1; i <= 170; ++i)
            rod.SetTemp(i, 500.0L - i); // hot enough never to reach 20 in a run
        state.ResumeTiming();
        for (int k = 0; k < 100; ++k)
            benchmark::DoNotOptimize(rod.Tick());
    }
    // An iteration here is 100 ticks, so the item rate counts single ticks, while the time per
    // iteration must be divided by 100 before it is set beside BM_WarmingTick.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CoolingTick);

void BM_CoolingFloor(benchmark::State &state)
{
    std::array<Extended, 171> t;
    int front = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= 170; ++i)
            t[i - 1] = 500.0L - i;
        t[170] = 0;
        state.ResumeTiming();
        for (int k = 0; k < 100; ++k) {
            benchmark::DoNotOptimize(t.data());
            for (int i = 1; i <= 170; ++i) {
                // The clamp comes before the subtraction so that no row ends below 20: 20.005
                // becomes 20, not 19.995. In this run row 1 only falls from 499 to about 498.
                t[i - 1] = t[i - 1] <= 20.01L ? 20.0L : t[i - 1] - 0.01L;
                // No row comes near 60 in 100 ticks, so this never succeeds and front stays 0;
                // only the comparisons are paid for.
                if (i < 170 && t[i - 1] >= 60.0L && t[i] < 60.0L && i > 25)
                    front = i - 25;
            }
            benchmark::DoNotOptimize(t[0] == 20.0L);
        }
        benchmark::DoNotOptimize(front);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CoolingFloor);

void BM_SoftWarmingTick(benchmark::State &state)
{
    BasicRodHeat<SoftExtended> rod(kalorix::FromDecimal<SoftExtended>(kalorix::HeatingSteps::Copper));
    rod.FHeated = true;
    for (auto _ : state) {
        rod.FReach = rod.Rows - 1; // every tick reaches all 170 rows
        rod.Tick();
        benchmark::DoNotOptimize(rod.FFront);
    }
}
BENCHMARK(BM_SoftWarmingTick);

void BM_SoftCoolingTick(benchmark::State &state)
{
    BasicRodHeat<SoftExtended> rod(kalorix::FromDecimal<SoftExtended>(kalorix::HeatingSteps::Copper));
    // Whole numbers up to 500 are exact in the 64-bit significand, so the rows start at the same
    // 499 to 330 as in BM_CoolingTick.
    const SoftExtended top = SoftExtended::Parse("500");
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= 170; ++i)
            rod.SetTemp(i, top - SoftExtended(static_cast<long double>(i)));
        state.ResumeTiming();
        for (int k = 0; k < 100; ++k)
            benchmark::DoNotOptimize(rod.Tick());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SoftCoolingTick);

} // namespace
