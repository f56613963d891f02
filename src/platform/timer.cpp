#include "timer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimerEvent>
#include <map>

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
        int id;
        if (FVirtual) {
            id = ++FNextVirtualId;
            FDue[id] = FVirtualNow + t->FInterval;
        } else {
            id = startTimer(t->FInterval, Qt::CoarseTimer);
            if (id == 0)
                throw ETimerUnavailable();
        }
        if (FAvailable > 0)
            --FAvailable;
        FTimers[id] = t;
        return id;
    }

    void Remove(TTimer *t)
    {
        if (!FDue.count(t->FId))
            killTimer(t->FId);
        FTimers.erase(t->FId);
        FDue.erase(t->FId);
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
    void timerEvent(QTimerEvent *e) override { Fire(e->timerId()); }

private:
    TimerService() { FClock.start(); }

    std::map<int, TTimer *> FTimers;
    std::map<int, qint64> FDue; // virtual timers only
    int FNextVirtualId = 1 << 24;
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
