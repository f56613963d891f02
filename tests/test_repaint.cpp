// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Only what changed is repainted: a flame frame, a stopwatch tick and the
// bin's lid repaint that item's rectangle and nothing else, and heating a
// rod repaints nothing at all. On a crowded bench in a lesson this is what
// keeps the program light.
#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"

#include <QPaintEvent>
#include <algorithm>
#include <map>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Every paint event of every widget of the program, with the region painted.
class PaintLog final : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }

    void Clear()
    {
        Painted.clear();
        Events.clear();
    }
    int Count(const QWidget *w) const
    {
        auto it = Events.find(w);
        return it == Events.end() ? 0 : it->second;
    }
    QRegion Region(const QWidget *w) const
    {
        auto it = Painted.find(w);
        return it == Painted.end() ? QRegion() : it->second;
    }
    QStringList Widgets() const
    {
        QStringList names;
        for (const auto &[w, n] : Events)
            names << QStringLiteral("%1 at %2,%3 %4x%5: %6 paints")
                         .arg(QString::fromLatin1(w->metaObject()->className()))
                         .arg(w->x())
                         .arg(w->y())
                         .arg(w->width())
                         .arg(w->height())
                         .arg(n);
        return names;
    }

    std::map<const QWidget *, QRegion> Painted;
    std::map<const QWidget *, int> Events;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            Painted[w] += static_cast<QPaintEvent *>(e)->region();
            ++Events[w];
        }
        return false;
    }
};

enum class Change { FlameFrame, StopwatchTick, BinLid };

} // namespace

Q_DECLARE_METATYPE(Change)

class RepaintTest : public QObject {
    Q_OBJECT
private slots:
    void oneItemChanges_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("flame frame") << Change::FlameFrame;
        QTest::newRow("stopwatch tick") << Change::StopwatchTick;
        QTest::newRow("waste bin lid") << Change::BinLid;
    }
    void oneItemChanges()
    {
        QFETCH(Change, change);
        BenchFixture f;
        // Bystanders: one far away, one close beside the changing item.
        auto *far = f.Add<TRuler>(300, 10);
        auto *label = f.Add<TCopperLabel>(200, 150);
        auto *paper = f.Add<TPaper>(1, 1);
        PaintLog log;

        TGraphicControl *changing = nullptr;
        if (change == Change::FlameFrame) {
            auto *burner = f.Add<TBunsen>(120, 160);
            f.Click(Qt::LeftButton, f.At(burner, 12, 110)); // the switch
            QVERIFY(burner->FLit);
            f.Advance(50);
            changing = burner;
        } else if (change == Change::StopwatchTick) {
            auto *clock = f.Add<TSmallClock>(120, 160);
            f.Click(Qt::LeftButton, f.At(clock, 19, 31)); // the button
            QVERIFY(clock->FRunning);
            f.Advance(100);
            changing = clock;
        } else {
            // A right-drag of the label, started and past its threshold but
            // not yet over the bin: the label has its focus rectangle.
            changing = f.Bin();
            const QPoint from = f.At(label, 5, 5);
            f.Press(Qt::RightButton, from);
            f.Move(from + QPoint(10, 0));
            f.Move(from + QPoint(20, 0));
        }
        f.Settle();
        log.Clear();

        if (change == Change::BinLid)
            f.Move(f.At(changing, changing->Width() / 2, changing->Height() / 2));
        else
            f.Advance(change == Change::FlameFrame ? TBunsen::FlameInterval : TSmallClock::TickInterval);
        f.Settle();

        // Only the workbench's viewport is painted, and only over the item.
        QWidget *viewport = f.View()->viewport();
        auto shownRect = [&f](const TGraphicControl *c) {
            return QRect(f.View()->FromContent(c->Left(), c->Top()), QSize(c->Width(), c->Height()));
        };
        const QRegion painted = log.Region(viewport);
        QVERIFY2(painted.intersects(shownRect(changing)), "the changed item was not repainted");
        for (const TGraphicControl *bystander : {static_cast<const TGraphicControl *>(far), Ctl(label), Ctl(paper)})
            QVERIFY(!painted.intersects(shownRect(bystander)));
        const QRegion outside = painted - shownRect(changing);
        QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("workbench painted outside the item: %1 rectangles, bounding %2,%3 %4x%5")
                                                   .arg(outside.rectCount())
                                                   .arg(outside.boundingRect().x())
                                                   .arg(outside.boundingRect().y())
                                                   .arg(outside.boundingRect().width())
                                                   .arg(outside.boundingRect().height())));
        // Nothing but the workbench: not the window, the tool strip or the
        // scrolling area's frame.
        for (const auto &[w, n] : log.Events)
            QVERIFY2(w == viewport, qPrintable(log.Widgets().join(QStringLiteral(", "))));

        if (change == Change::BinLid) {
            f.KeyEscape();
            f.Release(Qt::RightButton, f.At(changing, 5, 5));
        }
    }

    void heatingRepaintsNothing()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        auto *rod = f.Add<TCopper>(400, 10);
        f.RightDragOnto(rod, {5, 100}, paper, {26, 70});
        QCOMPARE(rod->FPaper, paper);
        f.Settle();
        PaintLog log;

        rod->SetHeated(true);
        QVERIFY(rod->FTimer);
        f.Advance(3000); // 30 ticks
        f.Settle();
        QVERIFY(rod->Temp(1) > 20.0L); // the rod did warm
        QVERIFY2(log.Events.empty(), qPrintable(log.Widgets().join(QStringLiteral(", "))));

        // Cooling, down to the tick that releases the timer, is just as quiet.
        rod->SetHeated(false);
        for (int i = 0; i < 300 && rod->FTimer; ++i)
            f.Advance(1000);
        QVERIFY(!rod->FTimer);
        f.Settle();
        QVERIFY2(log.Events.empty(), qPrintable(log.Widgets().join(QStringLiteral(", "))));
    }

    // In real time, timers started at different moments tick on a common
    // beat, so that a bench of flames, rods and stopwatches wakes the program
    // and is repainted once per beat rather than once per timer.
    void timersStartedApartTickTogether()
    {
        Timers::UseVirtualTime(false);
        QList<qint64> flame1, flame2, rod;
        {
            TTimer first(TBunsen::FlameInterval, [&] { flame1 << Timers::NowMs(); });
            QTest::qWait(20);
            TTimer second(TBunsen::FlameInterval, [&] { flame2 << Timers::NowMs(); });
            QTest::qWait(35);
            TTimer third(100, [&] { rod << Timers::NowMs(); });
            QTest::qWait(600);
        }
        Timers::UseVirtualTime(true);
        QVERIFY2(flame2.size() >= 4 && rod.size() >= 2, qPrintable(QStringLiteral("%1 and %2 ticks").arg(flame2.size()).arg(rod.size())));
        auto together = [&](qint64 t) {
            return std::any_of(flame1.begin(), flame1.end(), [t](qint64 u) { return std::abs(u - t) <= 1; });
        };
        for (qint64 t : flame2)
            QVERIFY2(together(t), qPrintable(QStringLiteral("a tick at %1 ms alone").arg(t)));
        for (qint64 t : rod)
            QVERIFY2(together(t), qPrintable(QStringLiteral("a tick at %1 ms alone").arg(t)));
    }
};

QTEST_MAIN(RepaintTest)
#include "test_repaint.moc"
