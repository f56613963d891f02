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
    int Add(TTimer *t, std::int64_t first = -1)
    {
        if (FAvailable == 0)
            throw ETimerUnavailable();
        const int id = ++FNextId;
        if (first < 0)
            first = t->FInterval;
        if (FVirtual) {
            FDue[id] = FVirtualNow + first;
        } else {
            // The first tick comes a full interval or up to one beat later,
            // on the beat, and every later one stays on it.
            std::int64_t due = Now() + first;
            if (t->FInterval % Beat == 0)
                due = CeilToBeat(due); // a backdated clock may read below 0
            FRealDue[id] = due;
        }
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
        FDue.erase(t->FId);
        if (FRealDue.erase(t->FId) && FRealDue.empty())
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

    void Advance(std::int64_t ms)
    {
        const std::int64_t until = FVirtualNow + ms;
        for (;;) {
            std::int64_t due = 0;
            const int next = Earliest(FDue, until, due);
            if (next == 0)
                break;
            FVirtualNow = due;
            FDue[next] = due + std::max(1, FTimers[next]->FInterval);
            TEventScope scope;
            Fire(next);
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
            const int id = Earliest(FRealDue, now, at);
            if (id == 0)
                break;
            FRealDue[id] = at + std::max(1, FTimers[id]->FInterval);
            Fire(id); // may destroy this timer or any other
            if (Backend().NowMs() - now >= MakeUpBudgetMs)
                break;
        }
        Arm();
    }

    // The ticks due by an input's time, all of them: the input must act on
    // the bench as it was then. Returns the clock's reading for the input.
    std::int64_t CatchUp(double atMs)
    {
        const std::int64_t now = Backend().NowMs();
        const std::int64_t at = std::isfinite(atMs) && atMs >= 0 && atMs < double(now) ? std::int64_t(std::floor(atMs)) : now;
        FClockAt = at;
        TEventScope scope;
        bool fired = false;
        for (;;) {
            std::int64_t due = 0;
            const int id = Earliest(FRealDue, at, due);
            if (id == 0)
                break;
            FRealDue[id] = due + std::max(1, FTimers[id]->FInterval);
            Fire(id);
            fired = true;
        }
        if (fired)
            Arm();
        return at;
    }

    std::int64_t Now() const
    {
        if (FVirtual)
            return FVirtualNow;
        return FClockAt ? *FClockAt : Backend().NowMs();
    }

    std::int64_t Late() const
    {
        if (FVirtual || FRealDue.empty())
            return 0;
        std::int64_t first = FRealDue.begin()->second;
        for (const auto &[id, at] : FRealDue)
            first = std::min(first, at);
        return std::max<std::int64_t>(0, Backend().NowMs() - first);
    }

    std::int64_t NextTickIn(const TTimer *t) const
    {
        if (auto it = FDue.find(t->FId); it != FDue.end())
            return it->second - FVirtualNow;
        if (auto it = FRealDue.find(t->FId); it != FRealDue.end())
            return it->second - Now();
        return 0;
    }
    int Count() const { return static_cast<int>(FTimers.size()); }

    bool FVirtual = false;
    std::int64_t FVirtualNow = 0;
    int FAvailable = -1;
    // What the clock reads while an input is handled or a bench is taken
    // up from the past; none: the backend's clock.
    std::optional<std::int64_t> FClockAt;

private:
    TimerService() = default;

    // The timer due first by `until` (the older of two due together), and
    // when; 0 when none is.
    static int Earliest(const std::map<int, std::int64_t> &due, std::int64_t until, std::int64_t &at)
    {
        int first = 0;
        for (const auto &[id, when] : due)
            if (when <= until && (first == 0 || when < at)) {
                first = id;
                at = when;
            }
        return first;
    }

    static std::int64_t CeilToBeat(std::int64_t t)
    {
        const std::int64_t q = t / Beat, r = t % Beat;
        return (r > 0 ? q + 1 : q) * Beat;
    }

    // One wake-up of the backend for the earliest of the real timers.
    void Arm()
    {
        if (FRealDue.empty()) {
            Backend().WakeAt(-1);
            return;
        }
        std::int64_t first = FRealDue.begin()->second;
        for (const auto &[id, at] : FRealDue)
            first = std::min(first, at);
        // A backdated clock may leave ticks due before the clock's 0, which
        // the backend would take for none: 0 is as past.
        Backend().WakeAt(std::max<std::int64_t>(first, 0));
    }

    // Real timers whose interval is a multiple of this share its beat.
    static constexpr int Beat = 50;
    // Work of one wake-up making up late ticks, before the page may answer
    // input again.
    static constexpr std::int64_t MakeUpBudgetMs = 40;

    std::map<int, TTimer *> FTimers;
    std::map<int, std::int64_t> FDue;     // virtual timers
    std::map<int, std::int64_t> FRealDue; // real timers, on the monotonic clock
    int FNextId = 0;
};

TTimer::TTimer(int IntervalMs, std::function<void()> OnTimer)
    : FInterval(IntervalMs), FOnTimer(std::move(OnTimer))
{
    FId = TimerService::Instance().Add(this);
}

TTimer::TTimer(int IntervalMs, std::function<void()> OnTimer, std::int64_t FirstTickInMs)
    : FInterval(IntervalMs), FOnTimer(std::move(OnTimer))
{
    FId = TimerService::Instance().Add(this, std::max<std::int64_t>(FirstTickInMs, 0));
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

TInputScope::TInputScope(double atMs) : FPrevious(TimerService::Instance().FClockAt)
{
    TimerService &s = TimerService::Instance();
    if (s.FVirtual || FPrevious)
        return; // virtual time has no lateness; an input inside an input keeps its time
    s.CatchUp(atMs);
}

TInputScope::~TInputScope()
{
    TimerService::Instance().FClockAt = FPrevious;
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

} // namespace Timers
} // namespace kalorix
