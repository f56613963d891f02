// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rods as items on the bench: the six materials, the heat timer each rod
// keeps while it is warm, where a rod goes home to, and what becomes of a
// rod that stands on a paper.
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/bitmap.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"

#include <QMouseEvent>

#include <array>
#include <cstdlib>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Drives rods through a simulated bench: a test adds rods, papers and burners to a BenchFixture,
// plays mouse gestures and lets time pass, then reads the rod's fields directly. Time moves by
// f.Advance, so the number of heat ticks, and with it the reach and the temperatures, can be
// stated exactly. The data-driven tests carry the material as an int from this enum, and AddRod
// turns it back into a concrete rod class. Timer counts are compared with a count taken earlier in
// the same test, never with a fixed number.
enum Kind { Copper, Iron, Glass, Aluminium, Carbon, Zinc };

// The default position (1, 1) is where the menu puts a rod, and homeOfAnUnmovedRod depends on it.
// Zinc is the default branch, so a kind outside the enum also gives a zinc rod instead of failing.
TRod *AddRod(BenchFixture &f, int kind, int left = 1, int top = 1)
{
    switch (kind) {
    case Copper: return f.Add<TCopper>(left, top);
    case Iron: return f.Add<TIron>(left, top);
    case Glass: return f.Add<TGlass>(left, top);
    case Aluminium: return f.Add<TAluminium>(left, top);
    case Carbon: return f.Add<TCarbon>(left, top);
    default: return f.Add<TZinc>(left, top);
    }
}

// Copies the temperatures so that they can be compared with the rod's state later. Rows are
// numbered from 1 but the array from 0, so row 1 lands in index 0.
std::array<Extended, RodHeat::Rows> Temps(const TRod *rod)
{
    std::array<Extended, RodHeat::Rows> t{};
    for (int i = 1; i <= RodHeat::Rows; ++i)
        t[static_cast<std::size_t>(i - 1)] = rod->Temp(i);
    return t;
}

// One table serves both material() and pictureMissing(), and each fetches just the columns it
// needs. The values of a row must follow the order of the addColumn calls. The step is the rise of
// row 1 in its first warming tick, kept as text so that strtold reads it at long double precision;
// passing 0.4 through a double first could give a slightly different number.
void AddMaterialRows()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("message");
    QTest::addColumn<uint>("fill");
    QTest::addColumn<QString>("step");
    QTest::newRow("copper") << int(Copper) << "COPPER4" << "Χαλκός" << "Copper image not loaded" << 0xFF800000u << "0.4";
    QTest::newRow("iron") << int(Iron) << "IRON4" << "Σίδηρος" << "Iron image not loaded" << 0xFF808080u << "0.08";
    QTest::newRow("glass") << int(Glass) << "GLASS4" << "Γυαλί" << "Glass image not loaded" << 0xFFFFFFFFu << "10";
    QTest::newRow("aluminium") << int(Aluminium) << "ALUMINIUM" << "Αργίλιο" << "Aluminium image not loaded" << 0xFFC0C0C0u << "0.24";
    QTest::newRow("graphite") << int(Carbon) << "CARBON" << "Γραφίτης" << "Carbon image not loaded" << 0xFF000000u << "0.15";
    QTest::newRow("zinc") << int(Zinc) << "ZINC" << "Ψευδάργυρος" << "Zinc image not loaded" << 0xFFC0C0C0u << "0.12";
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once per row. Every test builds its own BenchFixture,
// so no rod or paper carries over from one to the next.
class RodsTest : public QObject {
    Q_OBJECT
private slots:
    void material_data() { AddMaterialRows(); }
    void material()
    {
        QFETCH(int, kind);
        QFETCH(QString, hint);
        QFETCH(uint, fill);
        QFETCH(QString, step);
        BenchFixture f;
        // Laid over a silver paper, so that an opaque glass rod shows white.
        f.Add<TPaper>(40, 20);
        TRod *rod = AddRod(f, kind, 100, 0);
        QVERIFY(f.Messages.isEmpty());
        QCOMPARE(rod->Width(), 10);
        QCOMPARE(rod->Height(), 170);
        QCOMPARE(rod->Hint(), hint);
        QVERIFY(rod->ShowHint());
        // The picture is 10 x 170, so (5, 85) is its middle. Columns 0 and 9 at the same height
        // are its two edges, which must be black for every material.
        QCOMPARE(f.ShownPixel(rod, 5, 85), QRgb(fill));
        QCOMPARE(f.ShownPixel(rod, 0, 85), QRgb(0xFF000000u));
        QCOMPARE(f.ShownPixel(rod, 9, 85), QRgb(0xFF000000u));

        rod->SetHeated(true);
        // One tick of the 100 ms heat timer. Copper's row 1 goes from 20 to 20.4 and glass's from
        // 20 to 30.
        f.Advance(100);
        QCOMPARE(rod->Temp(1), 20.0L + std::strtold(step.toLatin1().constData(), nullptr));
    }

    void pictureMissing_data() { AddMaterialRows(); }
    void pictureMissing()
    {
        QFETCH(int, kind);
        QFETCH(QString, resource);
        QFETCH(QString, message);
        BenchFixture f;
        // The picture must be withheld before the rod is made, since the message and the fallback
        // size of 64 x 64 are checked right after its creation.
        TBitmap::SetUnavailableForTesting({resource.toStdString()});
        TRod *rod = AddRod(f, kind);
        QCOMPARE(f.Messages, QStringList{message});
        QVERIFY(!rod->FBitmap);
        QCOMPARE(rod->Width(), 64);
        QCOMPARE(rod->Height(), 64);
        // Without its picture the rod still stands in a paper.
        auto *paper = f.Add<TPaper>(100, 100);
        f.RightDragOnto(rod, {30, 30}, paper, {26, 70});
        QCOMPARE(rod->FPaper, paper);
        // The first slot stands 24 pixels in from the paper's left edge: 100 + 24 = 124. With its
        // picture a rod gets the same offset, 40 + 24 = 64 in the docking tests, so the wider
        // fallback size does not shift it.
        QCOMPARE(rod->Left(), 124);
    }

    void heatTimerLivesUntilTheRodIsCold()
    {
        BenchFixture f;
        const int before = Timers::Count();
        TRod *rod = f.Add<TCopper>(400, 10);
        // Creating a rod takes no timer; the first heating does.
        QCOMPARE(Timers::Count(), before);

        rod->SetHeated(true);
        QCOMPARE(Timers::Count(), before + 1);
        QVERIFY(rod->FTimer);
        QCOMPARE(rod->FTimer->Interval(), 100);
        // Kept only to compare identity. Heating a rod that is already heated must keep the
        // running timer, neither adding a second nor replacing the first.
        const TTimer *timer = rod->FTimer.get();
        rod->SetHeated(true);
        QCOMPARE(rod->FTimer.get(), timer);
        QCOMPARE(Timers::Count(), before + 1);

        // Stopping at 99 ms and then adding 1 pins the interval from both sides: no tick yet, then
        // exactly one. FReach grows by one row per tick, so 200 ms more brings it to 3.
        f.Advance(99);
        QCOMPARE(rod->FReach, 0);
        f.Advance(1);
        QCOMPARE(rod->FReach, 1);
        f.Advance(200);
        QCOMPARE(rod->FReach, 3);
        QVERIFY(rod->Temp(3) > 20.0L);

        // Switching the heat off must not release the timer, because the same timer drives the
        // cooling.
        rod->SetHeated(false);
        QVERIFY(!rod->FHeated);
        QCOMPARE(rod->FTimer.get(), timer);
        // Each cooling tick keeps the timer exactly while row 1 is still warm;
        // the tick that brings it to 20 degrees lets the timer go.
        int ticks = 0;
        // The limit of 1000 ticks turns a rod that never gets cold into a failed check instead of
        // an endless loop.
        while (rod->FTimer && ticks < 1000) {
            const Extended warmest = rod->Temp(1);
            f.Advance(100);
            ++ticks;
            QVERIFY(rod->Temp(1) < warmest);
            QCOMPARE(rod->FTimer != nullptr, rod->Temp(1) != 20.0L);
        }
        // Guards against a timer that is dropped on the very first cooling tick, which the checks
        // inside the loop would accept if row 1 were then at 20.
        QVERIFY(ticks > 1);
        QVERIFY(!rod->FTimer);
        QCOMPARE(Timers::Count(), before);
        // The timer goes by row 1 alone, so this confirms that no other row is left warm when the
        // ticking stops.
        for (int i = 1; i <= RodHeat::Rows; ++i)
            QCOMPARE(rod->Temp(i), 20.0L);

        // FReach is not put back when the rod is cold. It is compared with its own last value to
        // show that nothing ticks any more.
        const int reach = rod->FReach;
        f.Advance(1000);
        QCOMPARE(rod->FReach, reach);
    }

    void heatedAndUnheatedBeforeTheFirstTick()
    {
        BenchFixture f;
        const int before = Timers::Count();
        TRod *rod = f.Add<TCopper>(400, 10);
        rod->SetHeated(true);
        rod->SetHeated(false);
        // The timer was taken by the first call and waits for a tick to release it. That tick is
        // already a cooling one: it moves FReach to 1, leaves row 1 at 20 and lets the timer go.
        QCOMPARE(Timers::Count(), before + 1);
        f.Advance(100);
        QVERIFY(!rod->FTimer);
        QCOMPARE(Timers::Count(), before);
        QCOMPARE(rod->FReach, 1);
        QCOMPARE(rod->Temp(1), 20.0L);
        f.Advance(500);
        QCOMPARE(rod->FReach, 1);
    }

    void heatedAgainWhileCooling()
    {
        BenchFixture f;
        const int before = Timers::Count();
        TRod *rod = f.Add<TCopper>(400, 10);
        rod->SetHeated(true);
        f.Advance(500);
        rod->SetHeated(false);
        f.Advance(300);
        // Cooling ticks advance the reach as well: 5 warming and 3 cooling ticks give 8.
        QCOMPARE(rod->FReach, 8);
        const TTimer *timer = rod->FTimer.get();
        QVERIFY(timer);

        rod->SetHeated(true);
        QCOMPARE(rod->FTimer.get(), timer);
        QCOMPARE(Timers::Count(), before + 1);
        f.Advance(100);
        // The warming tick reaches on from where the cooling left FReach:
        // row 9, never heated before, takes its first step now.
        QCOMPARE(rod->FReach, 9);
        // Row 9 has risen by copper's step of 0.4, while row 10, one past the reach, is still at
        // 20.
        QCOMPARE(rod->Temp(9), 20.0L + 0.4L);
        QCOMPARE(rod->Temp(10), 20.0L);
    }

    void noTimerToBeHad()
    {
        BenchFixture f;
        const int before = Timers::Count();
        TRod *rod = f.Add<TGlass>(400, 10);
        // With 0 no timer can be taken; the -1 further down lifts the limit again.
        Timers::SetAvailableForTesting(0);
        rod->SetHeated(true);
        QCOMPARE(f.Messages, QStringList{"No more Timers"});
        // The rod counts as heated even though it got no timer. Without ticks its reach and
        // temperature then stay put however long it waits.
        QVERIFY(rod->FHeated);
        QVERIFY(!rod->FTimer);
        QCOMPARE(Timers::Count(), before);
        f.Advance(1000);
        QCOMPARE(rod->FReach, 0);
        QCOMPARE(rod->Temp(1), 20.0L);

        rod->SetHeated(false);
        // Switching off a rod that has no timer must not report the shortage a second time.
        QCOMPARE(f.Messages.size(), 1);

        // Once timers can be had again, the next switching on gets one.
        Timers::SetAvailableForTesting(-1);
        rod->SetHeated(true);
        QVERIFY(rod->FTimer);
        QCOMPARE(f.Messages.size(), 1);
        f.Advance(100);
        QCOMPARE(rod->Temp(1), 30.0L);
    }

    // A rod docked without ever being moved goes home to (0, 0); a left press
    // and release on the spot saves the spot, except for zinc.
    void homeOfAnUnmovedRod_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pressedFirst");
        QTest::addColumn<QPoint>("home");
        QTest::newRow("copper never pressed") << int(Copper) << false << QPoint(0, 0);
        QTest::newRow("zinc never pressed") << int(Zinc) << false << QPoint(0, 0);
        QTest::newRow("copper pressed in place") << int(Copper) << true << QPoint(1, 1);
        QTest::newRow("iron pressed in place") << int(Iron) << true << QPoint(1, 1);
        QTest::newRow("glass pressed in place") << int(Glass) << true << QPoint(1, 1);
        QTest::newRow("aluminium pressed in place") << int(Aluminium) << true << QPoint(1, 1);
        QTest::newRow("graphite pressed in place") << int(Carbon) << true << QPoint(1, 1);
        // A press without a move leaves zinc's home at (0, 0), because zinc saves its home on the
        // steps of a move and here there are none.
        QTest::newRow("zinc pressed in place") << int(Zinc) << true << QPoint(0, 0);
    }
    void homeOfAnUnmovedRod()
    {
        QFETCH(int, kind);
        QFETCH(bool, pressedFirst);
        QFETCH(QPoint, home);
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *rod = AddRod(f, kind); // where the menu puts it
        if (pressedFirst)
            f.Click(Qt::LeftButton, f.At(rod, 5, 100));
        // The click must not shift the rod; otherwise the home checked at the end would not be the
        // place where it was pressed.
        QCOMPARE(rod->Left(), 1);
        QCOMPARE(rod->Top(), 1);
        Dock(f, rod, paper, 1);
        QCOMPARE(rod->FPaper, paper);
        // The first slot lies 24 pixels right of the paper's corner and 4 above it: (40 + 24, 20 -
        // 4) = (64, 16).
        QCOMPARE(rod->Left(), 64);
        QCOMPARE(rod->Top(), 16);
        Lift(f, rod);
        QVERIFY(!rod->FPaper);
        QCOMPARE(QPoint(rod->Left(), rod->Top()), home);
    }

    // Zinc's home follows every step of a left move but not the release; the
    // others save the place where the move ended.
    void homeAfterALeftMove_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("followsSteps");
        QTest::newRow("copper") << int(Copper) << false;
        QTest::newRow("iron") << int(Iron) << false;
        QTest::newRow("glass") << int(Glass) << false;
        QTest::newRow("aluminium") << int(Aluminium) << false;
        QTest::newRow("graphite") << int(Carbon) << false;
        QTest::newRow("zinc") << int(Zinc) << true;
    }
    void homeAfterALeftMove()
    {
        QFETCH(int, kind);
        QFETCH(bool, followsSteps);
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *rod = AddRod(f, kind, 380, 10);
        const QPoint p = f.At(rod, 5, 100);
        const QPoint untouched(0, 0);

        f.Press(Qt::LeftButton, p);
        f.Move(p + QPoint(10, 5));
        QCOMPARE(QPoint(rod->Left(), rod->Top()), QPoint(390, 15));
        // In the middle of the move only zinc has a saved home. The others still hold (0, 0),
        // since theirs is written at the release.
        QCOMPARE(QPoint(rod->FHomeLeft, rod->FHomeTop), followsSteps ? QPoint(390, 15) : untouched);
        f.Move(p + QPoint(30, 20));
        QCOMPARE(QPoint(rod->FHomeLeft, rod->FHomeTop), followsSteps ? QPoint(410, 30) : untouched);
        // The release point differs from the last step, which is what tells the two rules apart.
        // The release itself carries the rod on to (380 + 33, 10 + 24) = (413, 34), while zinc's
        // home stays at the last step, (410, 30).
        ReleaseAway(f, rod, p + QPoint(33, 24));
        QCOMPARE(QPoint(rod->Left(), rod->Top()), QPoint(413, 34));
        const QPoint home = followsSteps ? QPoint(410, 30) : QPoint(413, 34);
        QCOMPARE(QPoint(rod->FHomeLeft, rod->FHomeTop), home);

        // The saved place is where a lift-off takes the rod.
        Dock(f, rod, paper, 2);
        QCOMPARE(rod->FSlot, 2);
        Lift(f, rod);
        QCOMPARE(QPoint(rod->Left(), rod->Top()), home);
    }

    // Only the release of the left button ends a left move of a rod.
    void onlyTheLeftReleaseEndsAMove()
    {
        BenchFixture f;
        TRod *rod = f.Add<TCopper>(380, 10);
        const QPoint p = f.At(rod, 5, 100);
        f.Press(Qt::LeftButton, p);
        f.Move(p + QPoint(10, 0));
        f.Press(Qt::MiddleButton, p + QPoint(10, 0));
        f.Release(Qt::MiddleButton, p + QPoint(10, 0));
        QVERIFY(rod->FDragging);
        // The home is still unsaved, so the middle button's release has not been taken for the end
        // of the move.
        QCOMPARE(rod->FHomeLeft, 0);
        f.Release(Qt::LeftButton, p + QPoint(12, 0));
        QVERIFY(!rod->FDragging);
        // The left release moves the rod to its own position first, 380 + 12 = 392, and that is
        // the place saved.
        QCOMPARE(rod->Left(), 392);
        QCOMPARE(rod->FHomeLeft, 392);
    }

    void recallLeavesTheHeatAlone()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *rod = f.Add<TGlass>(400, 10);
        auto *burner = f.Add<TBunsen>(350, 180);
        Dock(f, rod, paper, 1);
        Attach(f, burner, rod);
        FlipSwitch(f, burner);
        f.Advance(4000);
        // Makes sure that there is heat to lose; with a front of 0 the comparisons after the
        // recall would prove little.
        QVERIFY(rod->FFront > 0);
        const int front = rod->FFront;
        const auto temps = Temps(rod);
        const TTimer *timer = rod->FTimer.get();
        const int timers = Timers::Count();

        // WM_USER is the recall. The rod goes to its home, (0, 0) as it was never moved with the
        // left button, and clears its own links to paper, burner and slot. No time passes between
        // the snapshot and the checks, so the temperatures must match exactly.
        rod->Perform(WM_USER, 0, 0);
        QCOMPARE(QPoint(rod->Left(), rod->Top()), QPoint(0, 0));
        QVERIFY(!rod->FPaper);
        QVERIFY(!rod->FBunsen);
        QCOMPARE(rod->FSlot, 0);
        QCOMPARE(rod->FFront, front);
        QVERIFY(Temps(rod) == temps);
        QVERIFY(rod->FHeated);
        QCOMPARE(rod->FTimer.get(), timer);
        QCOMPARE(Timers::Count(), timers);
        // The other sides of the links are the lift-off's business.
        QCOMPARE(paper->FSlots[0], rod);
        QCOMPARE(burner->FRod, rod);
    }

    void liftOffWithALitBurner()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *rod = f.Add<TGlass>(400, 10);
        auto *burner = f.Add<TBunsen>(350, 180);
        f.Drag(Qt::LeftButton, f.At(rod, 5, 100), f.At(rod, 15, 100)); // home (410, 10)
        Dock(f, rod, paper, 2);
        Attach(f, burner, rod);
        QCOMPARE(burner->FRod, rod);
        FlipSwitch(f, burner);
        f.Advance(3000);
        // The flame's timer belongs to the burner. The same pointer after the lift-off shows that
        // the flame was neither stopped nor started anew.
        const TTimer *flame = burner->FTimer.get();
        QVERIFY(flame);

        Lift(f, rod);
        QCOMPARE(QPoint(rod->Left(), rod->Top()), QPoint(410, 10));
        QVERIFY(!rod->FDragging);
        QVERIFY(!rod->FPaper);
        QVERIFY(!rod->FBunsen);
        QCOMPARE(rod->FSlot, 0);
        // Slots count from 1 on the rod and from 0 in the paper, so slot 2 is FSlots[1].
        QVERIFY(!paper->FSlots[1]);
        QVERIFY(!rod->FHeated);
        QVERIFY(rod->FTimer); // cools from now on
        // The burner is back where its right drag began, still burning.
        QCOMPARE(QPoint(burner->Left(), burner->Top()), QPoint(350, 180));
        QVERIFY(!burner->FRod);
        QVERIFY(burner->FLit);
        QCOMPARE(burner->FTimer.get(), flame);
        // A single entry means that the lift-off neither stopped the burning sound nor played it
        // again.
        QCOMPARE(f.Sounds, QStringList{"play burn.wav loop"});
        QVERIFY(Sound::Playing());

        const Extended warmest = rod->Temp(1);
        f.Advance(100);
        QVERIFY(rod->Temp(1) < warmest);
    }

    // A standing rod can be dragged with the right button, but nothing takes it.
    void standingRodDragEndsNowhere_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("waste bin") << 0;
        QTest::newRow("bare workbench") << 1;
        QTest::newRow("another standing rod") << 2;
    }
    void standingRodDragEndsNowhere()
    {
        QFETCH(int, target);
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *rod = f.Add<TCopper>(400, 10);
        TRod *other = f.Add<TIron>(415, 10);
        Dock(f, rod, paper, 1);
        // The second rod stands in slot 4 so that the third row can drop the dragged rod on a rod
        // that is itself docked.
        Dock(f, other, paper, 4);
        const QPoint to = target == 0 ? f.At(f.Bin(), 50, 60)
                        : target == 1 ? f.At(paper, 100, 250)
                                      : f.At(other, 5, 60);

        const QPoint from = f.At(rod, 5, 60);
        f.Press(Qt::RightButton, from);
        QVERIFY(rod->Dragging());
        // Four equal steps, the last landing exactly on the target, so that the drag passes over
        // the bench as a real one would.
        for (int i = 1; i <= 4; ++i)
            f.Move(from + (to - from) * i / 4);
        f.Release(Qt::RightButton, to);
        f.Settle();

        QVERIFY(!rod->Dragging());
        // Both rods must survive, above all in the waste bin row, where a free rod would be
        // deleted.
        QCOMPARE(f.Items<TRod>().size(), std::size_t(2));
        QCOMPARE(QPoint(rod->Left(), rod->Top()), QPoint(64, 16));
        QCOMPARE(rod->FPaper, paper);
        QCOMPARE(rod->FSlot, 1);
        QCOMPARE(paper->FSlots[0], rod);
        QVERIFY(!other->FBunsen);
        QVERIFY(rod->FocusRects().empty());
    }

    // A free rod thrown away while it still cools takes its timer with it.
    void deletedWhileCooling()
    {
        BenchFixture f;
        const int before = Timers::Count();
        TRod *rod = f.Add<TCopper>(380, 10);
        rod->SetHeated(true);
        f.Advance(300);
        rod->SetHeated(false);
        // One cooling tick after three warming ones leaves row 1 above 20, so the timer is still
        // running when the rod is thrown away.
        f.Advance(100);
        QVERIFY(rod->FTimer);
        f.RightDragOnto(rod, {5, 100}, f.Bin(), {50, 60});
        f.Settle();
        QVERIFY(f.Items<TRod>().empty());
        QCOMPARE(Timers::Count(), before);
        // A timer that outlived its rod would tick here and touch a deleted object.
        f.Advance(1000);
    }
};

// The Q_OBJECT class is defined in this source file, so its generated meta-object code has to be
// included below, after the class.
QTEST_MAIN(RodsTest)
#include "test_rods.moc"
