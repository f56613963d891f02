// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program when its surroundings fail it: no pictures, no timers. It must
// go on, show only the messages it is meant to show ("… image not loaded",
// "No more Timers"), and neither crash nor hang. The sound's faults are in
// test_sound.cpp.
#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/bitmap.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"

#include <QAction>
#include <random>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Compared with whole messages, so it must match the program's wording letter for letter.
const QString NoTimer = QStringLiteral("No more Timers");

// Pairs an action, by the name under which the fixture finds it, with the message its item gives
// when its picture is missing.
struct Command {
    const char *Action;
    const char *Message;
};

// Each entry must give exactly one message and put its item last among the components:
// everyPictureMissing checks this in table order, and DegradedSession draws entries at random.
const Command Commands[] = {
    {"CMPaper", "Paper image not loaded"},
    {"CMBunsen", "Bunsen image not loaded"},
    {"CMClock", "SmallClock image not loaded"},
    {"CMRuler", "Ruler image not loaded"},
    {"AluminiumLab", "AluminiumLabel image not loaded"},
    {"IronLab", "IronLabel image not loaded"},
    {"CopperLab", "CopperLabel image not loaded"},
    {"ZincLab", "ZincLabel image not loaded"},
    {"GlassLab", "GlassLabel image not loaded"},
    {"CarbonLab", "CarbonLabel image not loaded"},
    {"CMAluminium", "Aluminium image not loaded"},
    {"CMIron", "Iron image not loaded"},
    {"CMCopper", "Copper image not loaded"},
    {"CMGlass", "Glass image not loaded"},
    {"CMZinc", "Zinc image not loaded"},
    {"CMCarbon", "Carbon image not loaded"},
};

// A short random session on a bench whose pictures or timers fail. Messages
// that come are checked against those allowed after every event.
class DegradedSession {
public:
    // The flags only say what to expect. The caller must itself make pictures or timers
    // unavailable before Run, and the fixture must outlive the session.
    DegradedSession(BenchFixture &f, quint32 seed, bool picturesMissing, bool timersMissing)
        : F(f), Rng(seed), FPicturesMissing(picturesMissing), FTimersMissing(timersMissing)
    {
    }

    // Check compares this with all messages since the fixture was made, so the caller must first
    // put in those that came before the session.
    QStringList Expected; // the picture messages, in order
    QString Failure;

    bool Run(int events)
    {
        // Done is a member so that Fail can name the event. The loop ends at the first failure,
        // since later events would only blur it.
        for (Done = 0; Done < events && Failure.isEmpty(); ++Done) {
            Act();
            // Carries out pending deleteLater deletions between events, as a return to the event
            // loop would.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Check();
        }
        // Runs after a failure too, so that no mouse button stays down on the fixture.
        ReleaseAll();
        return Failure.isEmpty();
    }

private:
    // Gives 0 to n - 1, and 0 without a draw when n is 1 or less, which also avoids a division by
    // zero.
    int Rand(int n) { return n <= 1 ? 0 : static_cast<int>(Rng() % static_cast<quint32>(n)); }
    int Range(int lo, int hi) { return lo + Rand(hi - lo + 1); }

    const std::vector<TGraphicControl *> &All() const { return F.Box()->Components(); }
    // Needs at least one component. The waste bin provides it: Check insists on exactly one bin
    // after every event.
    TGraphicControl *AnyItem() { return All()[static_cast<size_t>(Rand(int(All().size())))]; }

    // Points on the visible workbench only: a press on a scroll bar would
    // open its menu and wait for the user.
    QPoint OnBench(QPoint p) const
    {
        // The viewport is mapped into window coordinates, those of the points that are clamped.
        // QRect's right() and bottom() are the last pixels inside, so a viewport 600 wide at x = 0
        // allows 1 to 599.
        QWidget *viewport = F.View()->viewport();
        const QRect bench(viewport->mapTo(&F.Win(), QPoint(0, 0)), viewport->size());
        return {std::clamp(p.x(), bench.left() + 1, bench.right()), std::clamp(p.y(), bench.top(), bench.bottom())};
    }
    // The point is clamped after it is chosen, so for an item outside the visible part the press
    // may land beside it.
    QPoint InItem(const TGraphicControl *c) { return OnBench(F.At(c, Rand(c->Width()), Rand(c->Height()))); }

    void Press(Qt::MouseButton b, QPoint p)
    {
        // Down mirrors the buttons held, so that ReleaseAll and the single presses in Act know
        // what is still to be released.
        Down |= b;
        F.Press(b, p);
    }
    void Release(Qt::MouseButton b, QPoint p)
    {
        Down &= ~Qt::MouseButtons(b);
        F.Release(b, p);
    }
    void ReleaseAll()
    {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (Down & b)
                Release(b, Last);
    }

    // Starts with no button held and moves in thirds: from (0, 0) to (90, 30) by way of (30, 10)
    // and (60, 20). The third move lands exactly on the target, where the button is released.
    void Gesture(Qt::MouseButton b, QPoint from, QPoint to)
    {
        ReleaseAll();
        Press(b, from);
        for (int i = 1; i <= 3; ++i)
            F.Move(from + (to - from) * i / 3);
        Release(b, to);
        Last = to;
    }

    void Act()
    {
        // Of 100 rolls 12 bring a new item, 23 are right drags, 20 left drags, 15 clicks, 10
        // single presses or releases, 3 Escape, 2 a new workbench, and 15 let time pass.
        const int roll = Rand(100);
        if (roll < 12) {
            const Command &c = Commands[Rand(int(std::size(Commands)))];
            F.Action(c.Action)->trigger();
            if (FPicturesMissing)
                Expected << QString::fromLatin1(c.Message);
        } else if (roll < 35) {
            // One right drag in three aims at the waste bin, so that items also go away and the
            // bench does not just fill up.
            Gesture(Qt::RightButton, InItem(AnyItem()), Rand(3) == 0 ? InItem(F.Bin()) : InItem(AnyItem()));
        } else if (roll < 55) {
            Gesture(Qt::LeftButton, InItem(AnyItem()), OnBench({Range(0, 600), Range(0, 360)}));
        } else if (roll < 70) {
            // The switch of a burner, the button of a stopwatch, or just a click.
            TGraphicControl *c = AnyItem();
            QPoint p = InItem(c);
            // The switch is aimed at by fixed offsets. Without a picture the burner is only 64
            // high, so these points lie below it and the click meets whatever is there.
            if (dynamic_cast<TBunsen *>(c))
                p = OnBench(F.At(c, Range(6, 29), Range(104, 117)));
            else if (auto *k = dynamic_cast<TSmallClock *>(c))
                p = OnBench(F.At(c, Range(k->FButtonRect.Left, k->FButtonRect.Right - 1),
                                 Range(k->FButtonRect.Top, k->FButtonRect.Bottom - 1)));
            ReleaseAll();
            Press(Qt::LeftButton, p);
            Release(Qt::LeftButton, p);
            Last = p;
        } else if (roll < 80) {
            // Changes the state of one button and leaves it so. Later events, such as time passing
            // or a new item, can then come in the middle of a drag.
            const Qt::MouseButton b = Rand(2) ? Qt::LeftButton : Qt::RightButton;
            Last = InItem(AnyItem());
            if (Down & b)
                Release(b, Last);
            else
                Press(b, Last);
        } else if (roll < 83) {
            F.KeyEscape();
        } else if (roll < 85) {
            // No button may be held when the workbench is emptied. The new bin loads its picture
            // again, hence one more message.
            ReleaseAll();
            F.Form().CleanSBClick();
            if (FPicturesMissing)
                Expected << QStringLiteral("WasteBox image not loaded");
        } else {
            F.Advance(Range(0, 2000));
        }
    }

    void Fail(const QString &why)
    {
        // Keeps the first reason only. Done counts from 0, the report from 1.
        if (Failure.isEmpty())
            Failure = QStringLiteral("event %1: %2").arg(Done + 1).arg(why);
    }

    void Check()
    {
        // Works on a copy of the whole history. The timer messages are taken out and counted, the
        // others keep their order, so a missing, extra or misplaced picture message shows. With
        // pictures present Expected stays empty and any such message fails.
        QStringList pictures = F.Messages;
        const qsizetype timerMessages = pictures.removeAll(NoTimer);
        if (pictures != Expected)
            return Fail(QStringLiteral("messages \"%1\", expected \"%2\"").arg(pictures.join(QStringLiteral("\", \"")),
                                                                              Expected.join(QStringLiteral("\", \""))));
        if (timerMessages > 0 && !FTimersMissing)
            return Fail(QStringLiteral("\"No more Timers\" with timers to be had"));
        int bins = 0;
        for (TGraphicControl *c : All()) {
            bins += dynamic_cast<TWastesBox *>(c) != nullptr;
            // Holds for every component, the bin included. A bin made while pictures could still
            // be had would fail here, which is why the tests empty the workbench before the
            // session.
            if (FPicturesMissing && (c->Width() != 64 || c->Height() != 64))
                return Fail(QStringLiteral("an item without picture is %1 x %2").arg(c->Width()).arg(c->Height()));
            // Without timers nothing advances the heat, so even a rod over a lit burner must keep
            // its starting temperature of 20 and a front of 0.
            if (auto *rod = dynamic_cast<TRod *>(c); rod && FTimersMissing
                && (rod->FTimer || rod->Temp(1) != 20.0L || rod->FFront != 0))
                return Fail(QStringLiteral("a rod warmed without a timer"));
        }
        if (bins != 1)
            return Fail(QStringLiteral("%1 waste bins").arg(bins));
        if (FTimersMissing && Timers::Count() != 0)
            return Fail(QStringLiteral("%1 timers run").arg(Timers::Count()));
    }

    BenchFixture &F;
    std::mt19937 Rng;
    bool FPicturesMissing;
    bool FTimersMissing;
    int Done = 0;
    Qt::MouseButtons Down;
    // Set whenever a button is left down, so ReleaseAll has a valid point.
    QPoint Last;
};

} // namespace

// Each test builds its own fixture and then withholds pictures or timers through static functions.
// QTest calls the slot ending in _data first and runs the test once for each of its rows.
class FaultsTest : public QObject {
    Q_OBJECT

private slots:
    void everyPictureMissing()
    {
        BenchFixture f;
        TBitmap::SetUnavailableForTesting({"*"});
        f.Form().CleanSBClick(); // the bin of the new workbench has no picture either
        QStringList expected{QStringLiteral("WasteBox image not loaded")};
        QCOMPARE(f.Messages, expected);
        TWastesBox *bin = f.Bin();
        QVERIFY(bin);
        // The bin sits in the bottom right corner, so its position follows from the size it has
        // without a picture.
        QCOMPARE(QRect(bin->Left(), bin->Top(), bin->Width(), bin->Height()),
                 QRect(f.Box()->Width() - 64, f.Box()->Height() - 64, 64, 64));

        for (const Command &c : Commands) {
            f.Action(c.Action)->trigger();
            expected << QString::fromLatin1(c.Message);
            QCOMPARE(f.Messages, expected);
            // The newest item is the last component, at (1, 1) until it is moved.
            TGraphicControl *item = f.Box()->Components().back();
            QCOMPARE(QRect(item->Left(), item->Top(), item->Width(), item->Height()), QRect(1, 1, 64, 64));
        }

        // The whole experiment still works with plain rectangles: a rod docks,
        // a burner attaches (its switch lies below the rectangle, so the
        // flame is lit directly), the rod warms, lifts off and goes away.
        const size_t rods = f.Items<TRod>().size();
        auto *paper = f.Add<TPaper>(150, 60);
        auto *rod = f.Add<TGlass>(250, 30);
        auto *burner = f.Add<TBunsen>(350, 30);
        expected << QStringLiteral("Paper image not loaded") << QStringLiteral("Glass image not loaded")
                 << QStringLiteral("Bunsen image not loaded");
        Dock(f, rod, paper, 1);
        QCOMPARE(rod->FPaper, paper);
        Attach(f, burner, rod);
        QCOMPARE(burner->FRod, rod);
        // The burner hangs 50 below the rod's lower edge, which without a picture is 64 below its
        // top: a rod at 100 puts the burner at 214.
        QCOMPARE(burner->Top(), rod->Top() + 64 + 50);
        burner->SetLit(true);
        f.Advance(10000);
        QVERIFY(rod->FFront > 0);
        f.Click(Qt::LeftButton, f.At(rod, 5, 5));
        QVERIFY(!rod->FPaper);
        burner->SetLit(false);
        f.RightDragOnto(rod, {5, 5}, f.Bin(), {30, 30});
        BenchFixture::Settle();
        // The rods made by the menu commands are still there; only the glass rod added afterwards
        // must be gone.
        QCOMPARE(f.Items<TRod>().size(), rods);
        QCOMPARE(f.Messages, expected);

        DegradedSession session(f, 7, true, false);
        // The session goes on with the same fixture, whose messages are not cleared, so it takes
        // over the list so far.
        session.Expected = expected;
        QVERIFY2(session.Run(1500), qPrintable(session.Failure));
        f.Form().CleanSBClick();
        QCOMPARE(f.Messages.size(), session.Expected.size() + 1);
        QCOMPARE(f.Messages.back(), QStringLiteral("WasteBox image not loaded"));
    }

    void noTimer_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("firstLighting"); // messages when the first burner is lit
        QTest::newRow("none at all") << 0 << 2;     // the flame's and the rod's
        QTest::newRow("one for the flame") << 1 << 1; // the rod's only
    }

    void noTimer()
    {
        QFETCH(int, available);
        QFETCH(int, firstLighting);
        BenchFixture f;
        // Everything is set up while timers can still be had, so that the messages counted below
        // come from lighting and starting alone.
        auto *paper = f.Add<TPaper>(150, 20);
        auto *copper = f.Add<TCopper>(20, 20);
        auto *glass = f.Add<TGlass>(40, 20);
        auto *first = f.Add<TBunsen>(60, 20);
        auto *second = f.Add<TBunsen>(100, 20);
        auto *clock = f.Add<TSmallClock>(450, 20);
        Dock(f, copper, paper, 1);
        Dock(f, glass, paper, 2);
        Attach(f, first, copper);
        Attach(f, second, glass);
        QCOMPARE(first->FRod, copper);
        QCOMPARE(second->FRod, glass);
        QVERIFY(f.Messages.isEmpty());

        // Limits how many timers can still be had; -1 lifts the limit again.
        Timers::SetAvailableForTesting(available);
        FlipSwitch(f, first);
        // Builds a list of that many equal messages. A single timer goes to the flame, which asks
        // before the rod, so only the rod's message is left.
        QCOMPARE(f.Messages, QStringList(firstLighting, NoTimer));
        QVERIFY(first->FLit);
        QCOMPARE(first->FTimer != nullptr, available > 0);
        QCOMPARE(Sound::Playing(), available > 0); // the sound starts with the flame's timer only
        QVERIFY(copper->FHeated);
        QVERIFY(!copper->FTimer);

        FlipSwitch(f, second);
        // Nothing is left for the second burner and its rod, so both complain: 2 + 2 = 4 messages
        // with no timer at all, 1 + 2 = 3 with one.
        QCOMPARE(f.Messages.size(), firstLighting + 2);
        QVERIFY(second->FLit && !second->FTimer);
        QVERIFY(glass->FHeated && !glass->FTimer);

        f.Click(Qt::LeftButton, f.At(clock, 19, 31));
        // The stopwatch asks for one timer and adds one message, 5 or 4 in all. It counts as
        // running all the same.
        QCOMPARE(f.Messages, QStringList(firstLighting + 3, NoTimer));
        QVERIFY(clock->FRunning);
        QVERIFY(!clock->FTimer);

        f.Advance(60000);
        // The casts give both pointers one type; a braced list of TCopper and TGlass pointers
        // would not compile.
        for (TRod *rod : {static_cast<TRod *>(copper), static_cast<TRod *>(glass)}) {
            for (int i = 1; i <= RodHeat::Rows; ++i)
                QCOMPARE(rod->Temp(i), 20.0L);
            QCOMPARE(rod->FReach, 0);
            QCOMPARE(rod->FFront, 0);
        }
        QCOMPARE(second->FFrame, 1); // no animation without a timer
        // Depends on the time advanced above: it must leave the animated flame on a frame other
        // than the first.
        QCOMPARE(first->FFrame != 1, available > 0);
        QCOMPARE(clock->FElapsed, 0.0);
        QCOMPARE(Timers::Count(), available > 0 ? 1 : 0);

        // Putting out, lifting, stopping and throwing away need no timer.
        FlipSwitch(f, first);
        FlipSwitch(f, second);
        QVERIFY(!first->FLit && !second->FLit);
        QVERIFY(!copper->FHeated && !glass->FHeated);
        f.Click(Qt::LeftButton, f.At(clock, 19, 31));
        QVERIFY(clock->FStopped);
        f.Click(Qt::LeftButton, f.At(glass, 5, 30));
        QVERIFY(!glass->FPaper);
        f.Advance(5000);
        QCOMPARE(glass->Temp(1), 20.0L);
        // The count has not moved since the stopwatch was started, so none of the steps in between
        // asked for a timer.
        QCOMPARE(f.Messages.size(), firstLighting + 3);
        QCOMPARE(Timers::Count(), 0);

        // With timers to be had again, the same apparatus works as usual.
        Timers::SetAvailableForTesting(-1);
        FlipSwitch(f, first);
        // The burner and the rod were refused or gave back their timers before; lighting must ask
        // afresh for both.
        QVERIFY(first->FTimer && copper->FTimer);
        f.Advance(1000);
        QVERIFY(copper->Temp(1) > 20.0L);
        QCOMPARE(f.Messages.size(), firstLighting + 3);
        // The flame still burns and the rod is still warming, so emptying the workbench must
        // itself give back the timers and stop the sound.
        f.Form().CleanSBClick();
        QCOMPARE(Timers::Count(), 0);
        QVERIFY(!Sound::Playing());
    }

    void degradedSession_data()
    {
        QTest::addColumn<bool>("noPictures");
        QTest::addColumn<bool>("noTimers");
        QTest::newRow("no pictures") << true << false;
        QTest::newRow("no timers") << false << true;
        QTest::newRow("neither") << true << true;
    }

    void degradedSession()
    {
        QFETCH(bool, noPictures);
        QFETCH(bool, noTimers);
        BenchFixture f;
        if (noTimers)
            Timers::SetAvailableForTesting(0);
        DegradedSession session(f, 11, noPictures, noTimers);
        if (noPictures) {
            TBitmap::SetUnavailableForTesting({"*"});
            // Replaces the bin that was made with its picture; its message comes before the
            // session and so goes into Expected.
            f.Form().CleanSBClick();
            session.Expected << QStringLiteral("WasteBox image not loaded");
        }
        QVERIFY2(session.Run(3000), qPrintable(session.Failure));
        // Shows how often the faults were really met, which a passing test would not tell.
        qInfo("%lld picture messages, %lld \"No more Timers\"", static_cast<long long>(session.Expected.size()),
              static_cast<long long>(f.Messages.count(NoTimer)));
        f.Form().CleanSBClick();
        // Only the new bin is left.
        QCOMPARE(f.Box()->Components().size(), size_t(1));
        QCOMPARE(Timers::Count(), 0);
        QVERIFY(!Sound::Playing());
    }
};

// Supplies main with the application object the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(FaultsTest)
#include "test_faults.moc"
