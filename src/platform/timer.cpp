#include "timer.h"

#include "backend.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kalorix {

class TimerService final {
public:
    static TimerService &Instance()
    {
        static TimerService *service = new TimerService; // lives as long as the program
        return *service;
    }

    int Add(TTimer *t)
    {
        if (FAvailable == 0)
            throw ETimerUnavailable();
        const int id = ++FNextId;
        if (FVirtual) {
            FDue[id] = FVirtualNow + t->FInterval;
        } else {
            // The first tick comes a full interval or up to one beat later,
            // on the beat, and every later one stays on it.
            std::int64_t due = Backend().NowMs() + t->FInterval;
            if (t->FInterval % Beat == 0)
                due = (due + Beat - 1) / Beat * Beat;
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
            int next = 0;
            std::int64_t due = 0;
            for (const auto &[id, at] : FDue)
                if (at <= until && (next == 0 || at < due)) {
                    next = id;
                    due = at;
                }
            if (next == 0)
                break;
            FVirtualNow = due;
            FDue[next] = due + FTimers[next]->FInterval;
            TEventScope scope;
            Fire(next);
        }
        FVirtualNow = until;
    }

    // Everything due now ticks in this one pass, so that the flames and
    // clocks of a whole bench are repainted and shown together.
    void Wake()
    {
        TEventScope scope;
        const std::int64_t now = Backend().NowMs();
        std::vector<std::pair<std::int64_t, int>> due;
        for (const auto &[id, at] : FRealDue)
            if (at <= now)
                due.emplace_back(at, id);
        std::sort(due.begin(), due.end());
        for (const auto &[at, id] : due) {
            auto it = FRealDue.find(id);
            if (it == FRealDue.end())
                continue; // destroyed by an earlier handler of this pass
            // A late tick is not made up for: the next stays on the timer's grid.
            const std::int64_t interval = std::max(1, FTimers[id]->FInterval);
            std::int64_t next = it->second + interval;
            if (next <= now)
                next += (now - next) / interval * interval + interval;
            it->second = next;
            Fire(id);
        }
        Arm();
    }

    std::int64_t Now() const { return FVirtual ? FVirtualNow : Backend().NowMs(); }
    int Count() const { return static_cast<int>(FTimers.size()); }

    bool FVirtual = false;
    std::int64_t FVirtualNow = 0;
    int FAvailable = -1;

private:
    TimerService() = default;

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
        Backend().WakeAt(first);
    }

    // Real timers whose interval is a multiple of this share its beat.
    static constexpr int Beat = 50;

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
