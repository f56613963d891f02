// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer.h"

#include "backend.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kalorix {

class TimerService final {
public:
    static TimerService &Instance()
    {
        static TimerService *service = new TimerService; // lives as long as the program
        return *service;
    }

    // `first`: ms to the first tick; a full interval when negative.
    int Add(TTimer *t, std::int64_t first, bool wall)
    {
        if (FAvailable == 0)
            throw ETimerUnavailable();
        const int id = ++FNextId;
        if (first < 0)
            first = t->FInterval;
        Due d{(wall ? WallNow() : Now()) + first, wall, FVirtual};
        // A real timer's first tick comes a full interval or up to one beat
        // later, on the beat, and every later one stays on it.
        if (!FVirtual && t->FInterval % Beat == 0)
            d.At = CeilToBeat(d.At); // a backdated clock may read below 0
        FDue[id] = d;
        if (FAvailable > 0)
            --FAvailable;
        FTimers[id] = t;
        if (!FVirtual)
            Arm();
        return id;
    }

    void Remove(TTimer *t)
    {
        FTimers.erase(t->FId);
        const auto it = FDue.find(t->FId);
        if (it == FDue.end())
            return;
        const bool real = !it->second.Virtual;
        FDue.erase(it);
        if (real)
            Arm(); // at rest the program sleeps
    }

    void Fire(int id)
    {
        auto it = FTimers.find(id);
        if (it == FTimers.end() || !it->second->FOnTimer)
            return;
        // The handler may destroy its own timer: call a copy, touch nothing after.
        const std::function<void()> handler = it->second->FOnTimer;
        handler();
    }

    // Moves virtual wall time on; the bench's timers follow the bench's clock.
    // While a tick runs the clocks read its due time.
    void Advance(std::int64_t ms)
    {
        const std::int64_t until = FVirtualNow + ms;
        for (;;) {
            std::int64_t wallAt = 0;
            const int next = Earliest(true, until, wallAt);
            if (next == 0)
                break;
            Due &d = FDue[next];
            FVirtualNow = std::max(FVirtualNow, wallAt);
            const std::int64_t bench = d.Wall ? BenchAt(wallAt) : d.At;
            d.At += std::max(1, FTimers[next]->FInterval);
            RunAt(next, bench, wallAt);
        }
        FVirtualNow = until;
    }

    // Every tick due by now comes, late ones included, in order of due time
    // across all timers, as in Advance: a page the browser woke late (a
    // hidden tab, a minimised window, a page back from the back/forward
    // cache) has had as many ticks as the clock says. A pass works at most
    // MakeUpBudgetMs and then asks to be woken again at once, so that a long
    // absence is made up without freezing the page; what a pass changed is
    // painted once, at its end.
    void Wake()
    {
        TEventScope scope;
        const std::int64_t now = Backend().NowMs();
        for (;;) {
            std::int64_t at = 0;
            const int id = Earliest(false, now, at);
            if (id == 0)
                break;
            FDue[id].At += std::max(1, FTimers[id]->FInterval);
            Fire(id); // may destroy this timer or any other
            if (Backend().NowMs() - now >= MakeUpBudgetMs)
                break;
        }
        Arm();
    }

    // The ticks due by an input's time, all of them: the input must act on
    // the bench as it was then. The clocks read that time meanwhile.
    void CatchUp(double atMs)
    {
        const std::int64_t now = Backend().NowMs();
        const std::int64_t at = std::isfinite(atMs) && atMs >= 0 && atMs < double(now) ? std::int64_t(std::floor(atMs)) : now;
        FWallAt = at;
        FClockAt = BenchAt(at);
        TEventScope scope;
        bool fired = false;
        for (;;) {
            std::int64_t due = 0;
            const int id = Earliest(false, at, due);
            if (id == 0)
                break;
            FDue[id].At += std::max(1, FTimers[id]->FInterval);
            Fire(id);
            fired = true;
        }
        if (fired)
            Arm();
    }

    void SetClock(int speed, bool paused)
    {
        speed = std::max(1, speed);
        if (speed == FSpeed && paused == FPaused)
            return;
        // From the moment the clock reads: an input's own time, else now. A
        // backdated reading is not the bench's time: the anchor stays on now.
        const std::int64_t wall = std::max(FRealAt, FWallAt ? *FWallAt : WallLive());
        const std::int64_t bench = FWallAt && FClockAt ? *FClockAt : BenchAt(wall);
        FRealAt = wall;
        FBenchAt = bench;
        FSpeed = speed;
        FPaused = paused;
        if (!FVirtual)
            Arm();
    }

    void Step(std::int64_t ms)
    {
        if (!FPaused || ms <= 0)
            return;
        const std::int64_t until = FBenchAt + ms;
        const std::optional<std::int64_t> clock = FClockAt, wall = FWallAt;
        {
            TEventScope scope;
            for (;;) {
                int next = 0;
                std::int64_t at = 0;
                for (const auto &[id, d] : FDue)
                    if (!d.Wall && d.Virtual == FVirtual && d.At <= until && (next == 0 || d.At < at)) {
                        next = id;
                        at = d.At;
                    }
                if (next == 0)
                    break;
                FDue[next].At += std::max(1, FTimers[next]->FInterval);
                RunAt(next, at, wall ? *wall : WallLive());
            }
        }
        FBenchAt = until;
        FClockAt = clock ? std::optional<std::int64_t>(until) : std::nullopt; // an input goes on at the new time
        FWallAt = wall;
        if (!FVirtual)
            Arm();
    }

    void ResetClock()
    {
        FRealAt = WallLive();
        FBenchAt = 0;
        FSpeed = 1;
        FPaused = false;
    }

    // The bench's clock.
    std::int64_t Now() const { return FClockAt ? *FClockAt : BenchAt(WallLive()); }
    // The wall's.
    std::int64_t WallNow() const { return FWallAt ? *FWallAt : WallLive(); }

    std::int64_t Late() const
    {
        if (FVirtual)
            return 0;
        const std::int64_t now = BenchAt(Backend().NowMs());
        std::int64_t late = 0;
        for (const auto &[id, d] : FDue)
            if (!d.Wall && !d.Virtual)
                late = std::max(late, now - d.At);
        return late;
    }

    std::int64_t NextTickIn(const TTimer *t) const
    {
        if (auto it = FDue.find(t->FId); it != FDue.end())
            return it->second.At - (it->second.Wall ? WallNow() : Now());
        return 0;
    }
    int Count() const { return static_cast<int>(FTimers.size()); }

    bool FVirtual = false;
    std::int64_t FVirtualNow = 0;
    int FAvailable = -1;
    // What the clocks read while an input is handled, a tick runs or a
    // bench is taken up from the past; none: the backend's clock.
    std::optional<std::int64_t> FClockAt, FWallAt;
    int FSpeed = 1;
    bool FPaused = false;

private:
    TimerService() = default;

    struct Due {
        std::int64_t At; // on the bench's clock, or the wall's for a wall timer
        bool Wall;
        bool Virtual;
    };

    std::int64_t WallLive() const { return FVirtual ? FVirtualNow : Backend().NowMs(); }

    // The bench's time when the wall's reads `wall`.
    std::int64_t BenchAt(std::int64_t wall) const
    {
        if (FPaused || wall <= FRealAt)
            return FBenchAt;
        return FBenchAt + (wall - FRealAt) * FSpeed;
    }

    // When the wall's clock reaches the bench's `bench`; -1: not while paused.
    std::int64_t WallFor(std::int64_t bench) const
    {
        if (FPaused)
            return -1;
        if (bench <= FBenchAt)
            return FRealAt;
        return FRealAt + (bench - FBenchAt + FSpeed - 1) / FSpeed;
    }

    // Runs a tick with the clocks at its time.
    void RunAt(int id, std::int64_t bench, std::int64_t wall)
    {
        const std::optional<std::int64_t> clock = FClockAt, wallAt = FWallAt;
        FClockAt = bench;
        FWallAt = wall;
        {
            TEventScope scope;
            Fire(id);
        }
        FClockAt = clock;
        FWallAt = wallAt;
    }

    // The timer due first by the wall's `until` (the older of two due
    // together, the bench's before the wall's), and when on the wall's
    // clock; 0 when none is. Only virtual timers, or only real ones.
    int Earliest(bool isVirtual, std::int64_t until, std::int64_t &wallAt) const
    {
        const std::int64_t benchUntil = BenchAt(until);
        int first = 0;
        std::int64_t firstBench = 0;
        bool firstWall = false;
        for (const auto &[id, d] : FDue) {
            if (d.Virtual != isVirtual)
                continue;
            std::int64_t w = 0;
            if (d.Wall) {
                if (d.At > until)
                    continue;
                w = d.At;
            } else {
                if (FPaused || d.At > benchUntil)
                    continue;
                w = WallFor(d.At);
            }
            const bool earlier = first == 0 || w < wallAt ||
                                 (w == wallAt && !d.Wall && (firstWall || d.At < firstBench));
            if (earlier) {
                first = id;
                wallAt = w;
                firstBench = d.At;
                firstWall = d.Wall;
            }
        }
        return first;
    }

    static std::int64_t CeilToBeat(std::int64_t t)
    {
        const std::int64_t q = t / Beat, r = t % Beat;
        return (r > 0 ? q + 1 : q) * Beat;
    }

    // One wake-up of the backend for the earliest of the real timers; the
    // bench's wait while it is paused.
    void Arm()
    {
        bool any = false;
        std::int64_t first = 0;
        for (const auto &[id, d] : FDue) {
            if (d.Virtual || (!d.Wall && FPaused))
                continue;
            std::int64_t w = d.Wall ? d.At : WallFor(d.At);
            // Faster than the wall, the bench's ticks come on the wall's beat,
            // all those due by then in order, as a late wake-up makes them up:
            // at ×50 twenty wake-ups a second, each painted once, not a
            // thousand.
            if (!d.Wall && FSpeed > 1)
                w = CeilToBeat(w);
            if (!any || w < first)
                first = w;
            any = true;
        }
        // A backdated clock may leave ticks due before the clock's 0, which
        // the backend would take for none: 0 is as past.
        Backend().WakeAt(any ? std::max<std::int64_t>(first, 0) : -1);
    }

    // Real timers whose interval is a multiple of this share its beat.
    static constexpr int Beat = 50;
    // Work of one wake-up making up late ticks, before the page may answer
    // input again.
    static constexpr std::int64_t MakeUpBudgetMs = 40;

    // The bench's clock as a line through one point: the bench read
    // FBenchAt when the wall read FRealAt, and runs FSpeed times as fast
    // since (not at all while paused).
    std::int64_t FRealAt = 0, FBenchAt = 0;

    std::map<int, TTimer *> FTimers;
    std::map<int, Due> FDue;
    int FNextId = 0;
};

TTimer::TTimer(int IntervalMs, std::function<void()> OnTimer)
    : FInterval(IntervalMs), FOnTimer(std::move(OnTimer))
{
    FId = TimerService::Instance().Add(this, -1, false);
}

TTimer::TTimer(int IntervalMs, std::function<void()> OnTimer, std::int64_t FirstTickInMs)
    : FInterval(IntervalMs), FOnTimer(std::move(OnTimer))
{
    FId = TimerService::Instance().Add(this, std::max<std::int64_t>(FirstTickInMs, 0), false);
}

TTimer::TTimer(int IntervalMs, std::function<void()> OnTimer, WallClock)
    : FInterval(IntervalMs), FOnTimer(std::move(OnTimer))
{
    FId = TimerService::Instance().Add(this, -1, true);
}

std::int64_t TTimer::NextTickInMs() const
{
    return TimerService::Instance().NextTickIn(this);
}

TTimer::~TTimer()
{
    TimerService::Instance().Remove(this);
}

namespace Timers {

std::int64_t NowMs()
{
    return TimerService::Instance().Now();
}

std::int64_t WallNowMs()
{
    return TimerService::Instance().WallNow();
}

int Speed()
{
    return TimerService::Instance().FSpeed;
}

bool Paused()
{
    return TimerService::Instance().FPaused;
}

void SetClock(int speed, bool paused)
{
    TimerService::Instance().SetClock(speed, paused);
}

void Step(std::int64_t ms)
{
    TimerService::Instance().Step(ms);
}

int Count()
{
    return TimerService::Instance().Count();
}

void Wake()
{
    TimerService::Instance().Wake();
}

void UseVirtualTime(bool on)
{
    TimerService::Instance().FVirtual = on;
}

TInputScope::TInputScope(double atMs)
    : FPrevious(TimerService::Instance().FClockAt), FPreviousWall(TimerService::Instance().FWallAt)
{
    TimerService &s = TimerService::Instance();
    if (s.FVirtual || FPrevious)
        return; // virtual time has no lateness; an input inside an input keeps its time
    s.CatchUp(atMs);
}

TInputScope::~TInputScope()
{
    TimerService::Instance().FClockAt = FPrevious;
    TimerService::Instance().FWallAt = FPreviousWall;
}

std::int64_t LateMs()
{
    return TimerService::Instance().Late();
}

TBackdateScope::TBackdateScope(std::int64_t agoMs) : FPrevious(TimerService::Instance().FClockAt)
{
    TimerService &s = TimerService::Instance();
    if (!s.FVirtual)
        s.FClockAt = s.Now() - std::max<std::int64_t>(0, agoMs);
}

TBackdateScope::~TBackdateScope()
{
    TimerService::Instance().FClockAt = FPrevious;
}

void Advance(std::int64_t ms)
{
    TimerService::Instance().Advance(ms);
}

void SetAvailableForTesting(int n)
{
    TimerService::Instance().FAvailable = n;
}

void ResetClockForTesting()
{
    TimerService::Instance().ResetClock();
}

} // namespace Timers
} // namespace kalorix
