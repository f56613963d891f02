// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timers that call their handler at a fixed interval on the user-interface
// thread. A timer may be destroyed inside its own handler. Tests can run all
// timers, and the clock that items read, on a virtual time of their own.
//
// The bench has one clock that its timers and its readers follow: it may
// stand still (paused), go on in steps, or run a whole number of times as
// fast as the wall's. The ticks stay the same, in the same order, only
// sooner or later, so a bench is the same at the same moment of its time
// whatever speed brought it there. A few timers (a finger held still) keep
// to the wall's clock instead.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kalorix {

class ETimerUnavailable : public std::runtime_error {
public:
    ETimerUnavailable() : std::runtime_error("No timer available") {}
};

class TTimer {
public:
    // Creates a running timer; throws ETimerUnavailable when none can be had.
    TTimer(int IntervalMs, std::function<void()> OnTimer);
    // The same with its first tick FirstTickInMs from now (0: at the next
    // wake-up): a timer taken up again where a saved bench left it.
    TTimer(int IntervalMs, std::function<void()> OnTimer, std::int64_t FirstTickInMs);
    // A timer on the wall's clock: it runs while the bench is paused and at
    // the wall's pace at every speed.
    struct WallClock {};
    TTimer(int IntervalMs, std::function<void()> OnTimer, WallClock);
    ~TTimer();
    TTimer(const TTimer &) = delete;
    TTimer &operator=(const TTimer &) = delete;

    int Interval() const { return FInterval; }
    // How long until its next tick (0 or less: due now, late).
    std::int64_t NextTickInMs() const;

private:
    friend class TimerService;
    int FId = 0;
    int FInterval;
    std::function<void()> FOnTimer;
};

namespace Timers {
// The bench's time in milliseconds, on a monotonic clock: it never jumps
// with the time of day, and stands still while the bench is paused.
std::int64_t NowMs();
// The wall's time on the backend's monotonic clock (the time of the input
// at hand while one is handled), for what a person's hand times.
std::int64_t WallNowMs();

// How many times as fast as the wall's the bench's time runs (1 or more),
// and whether it stands still. Set from the moment the clock reads now (an
// input's own time while it is handled): what ran, ran.
int Speed();
bool Paused();
void SetClock(int speed, bool paused);
// While paused: the bench's time moves on by `ms`, every tick due in that
// time running once, in order of due time. Nothing while playing.
void Step(std::int64_t ms);
// Timers alive now.
int Count();
// Called by the backend when the time it was asked to wake at has come.
void Wake();

// Held by a backend while it hands the program an input event that happened
// at `atMs` on NowMs's clock (a negative or unknown time: now). Every tick
// due by then runs first, and the clock reads that time until the scope
// ends, so that a press acts on the bench as it was at the moment of the
// press however late the backend got to it: a browser runs input before a
// late timer, a busy machine hands both over late. Ticks that ran after
// that time already are not undone; what the input starts (a burner lit, a
// stopwatch started) starts at its time, and its ticks are made up.
class TInputScope {
public:
    explicit TInputScope(double atMs);
    ~TInputScope();
    TInputScope(const TInputScope &) = delete;
    TInputScope &operator=(const TInputScope &) = delete;

private:
    std::optional<std::int64_t> FPrevious, FPreviousWall;
};

// How far the bench's timers are behind its clock, in the bench's time: how
// long ago the earliest tick still to come was due (0 when none is late). A long absence leaves them
// behind for a few wake-ups while it is made up.
std::int64_t LateMs();

// Held by a backend while it takes up a bench saved `agoMs` of the bench's
// time ago on a clock that went on without the program (a page reloaded, a
// tab restored after a crash), or while it saves a bench whose timers are
// behind: the clock reads that much earlier. Timers made meanwhile are due as they were then, so
// that the wake-ups make up every tick since, as for a page woken late, and
// a running stopwatch counts from then. Virtual time has no lateness: there
// it does nothing.
class TBackdateScope {
public:
    explicit TBackdateScope(std::int64_t agoMs);
    ~TBackdateScope();
    TBackdateScope(const TBackdateScope &) = delete;
    TBackdateScope &operator=(const TBackdateScope &) = delete;

private:
    std::optional<std::int64_t> FPrevious;
};

// Test seams.
void UseVirtualTime(bool on);
// Moves virtual time on, firing due timers in order of due time.
void Advance(std::int64_t ms);
// How many more timers can be created (-1: no limit).
void SetAvailableForTesting(int n);
// The bench's clock as at start: ×1, playing, reading 0 now.
void ResetClockForTesting();
} // namespace Timers

} // namespace kalorix
