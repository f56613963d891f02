#include "timer.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimerEvent>
#include <algorithm>
#include <map>
#include <vector>

namespace kalorix {

class TimerService final : public QObject {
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
            qint64 due = FClock.elapsed() + t->FInterval;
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
        FRealDue.erase(t->FId);
        if (FRealDue.empty())
            FWake.stop(); // at rest the program sleeps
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

    void Advance(qint64 ms)
    {
        const qint64 until = FVirtualNow + ms;
        for (;;) {
            int next = 0;
            qint64 due = 0;
            for (const auto &[id, at] : FDue)
                if (at <= until && (next == 0 || at < due)) {
                    next = id;
                    due = at;
                }
            if (next == 0)
                break;
            FVirtualNow = due;
            FDue[next] = due + FTimers[next]->FInterval;
            Fire(next);
        }
        FVirtualNow = until;
    }

    qint64 Now() const { return FVirtual ? FVirtualNow : FClock.elapsed(); }
    int Count() const { return static_cast<int>(FTimers.size()); }

    bool FVirtual = false;
    qint64 FVirtualNow = 0;
    int FAvailable = -1;

protected:
    void timerEvent(QTimerEvent *e) override
    {
        if (e->timerId() != FWake.timerId())
            return;
        // Everything due now ticks in this one pass, so that the flames and
        // clocks of a whole bench are repainted and shown together.
        const qint64 now = FClock.elapsed();
        std::vector<std::pair<qint64, int>> due;
        for (const auto &[id, at] : FRealDue)
            if (at <= now)
                due.emplace_back(at, id);
        std::sort(due.begin(), due.end());
        for (const auto &[at, id] : due) {
            auto it = FRealDue.find(id);
            if (it == FRealDue.end())
                continue; // destroyed by an earlier handler of this pass
            // A late tick is not made up for: the next stays on the timer's grid.
            const qint64 interval = std::max(1, FTimers[id]->FInterval);
            qint64 next = it->second + interval;
            if (next <= now)
                next += (now - next) / interval * interval + interval;
            it->second = next;
            Fire(id);
        }
        Arm();
    }

private:
    TimerService() { FClock.start(); }

    // One Qt timer wakes the program for the earliest of the real timers.
    void Arm()
    {
        if (FRealDue.empty()) {
            FWake.stop();
            return;
        }
        qint64 first = FRealDue.begin()->second;
        for (const auto &[id, at] : FRealDue)
            first = std::min(first, at);
        FWake.start(static_cast<int>(std::max<qint64>(0, first - FClock.elapsed())), Qt::PreciseTimer, this);
    }

    // Real timers whose interval is a multiple of this share its beat.
    static constexpr int Beat = 50;

    std::map<int, TTimer *> FTimers;
    std::map<int, qint64> FDue;     // virtual timers
    std::map<int, qint64> FRealDue; // real timers, on the monotonic clock
    int FNextId = 0;
    QBasicTimer FWake;
    QElapsedTimer FClock;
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

qint64 NowMs()
{
    return TimerService::Instance().Now();
}

int Count()
{
    return TimerService::Instance().Count();
}

void UseVirtualTime(bool on)
{
    TimerService::Instance().FVirtual = on;
}

void Advance(qint64 ms)
{
    TimerService::Instance().Advance(ms);
}

void SetAvailableForTesting(int n)
{
    TimerService::Instance().FAvailable = n;
}

} // namespace Timers
} // namespace kalorix
