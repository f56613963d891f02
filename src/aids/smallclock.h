// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stopwatch: one button steps it ready -> running -> stopped -> ready;
// while it runs the display shows minutes and seconds since the start,
// always worked out from clock readings.

#include "bench/bench_item.h"
#include "platform/timer.h"

#include <string>
#include <memory>

namespace kalorix {

// Time in days, as a fraction: one second is 1/86400.
using TDateTime = double;

// Now on a monotonic clock, in days: a run across midnight or a change of the
// system time does not disturb a measurement.
TDateTime Time();
// "nn:ss": minutes and whole seconds, hours dropped.
std::string FormatMinutesSeconds(TDateTime t);

class TSmallClock final : public BenchItem {
public:
    explicit TSmallClock(TScrollBox *Owner);
    std::vector<TItemFact> Facts() const override;

    static constexpr int TickInterval = 100;

    TDateTime FStart = 0;
    TDateTime FSaved = 0;
    TDateTime FNow = 0;
    TDateTime FElapsed = 0;
    TRect FTextRect{7, 10, 32, 23};
    TRect FButtonRect{14, 26, 25, 37};
    bool FRunning = false;
    bool FStopped = false;
    bool FReady = true;
    std::unique_ptr<TTimer> FTimer;

    void StartTimer();
    void StopTimer();
    // The tick timer of a saved bench's running stopwatch, its next tick
    // that far off.
    void ResumeTicking(std::int64_t NextTickInMs);
    void ClockTick();
    void DrawClock();
    void Paint() override;
    bool ClickPoint(TPoint &At) const override;

protected:
    bool LeftPressTaken(int X, int Y) override;
    void Hover(int X, int Y) override;
    void DeleteOnBin(TGraphicControl *Bin) override;
};

} // namespace kalorix
