// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Bunsen burner: its switch, the flame's pictures and sound, and how it
// goes under a standing rod and comes away again.
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Which frame of its picture strip the burner shows now (0: none of them).
int ShownFrame(BenchFixture &f, const TBunsen *burner)
{
    const QImage shot = f.Grab();
    const QImage &strip = ToQImage(burner->FBitmap->Image());
    const int w = burner->Width(), h = burner->Height();
    for (int k = 1; k <= 4; ++k) {
        bool same = true;
        for (int y = 0; y < h && same; ++y)
            for (int x = 0; x < w && same; ++x) {
                const QPoint p = f.At(burner, x, y) * shot.devicePixelRatio();
                same = (shot.pixel(p) | 0xFF000000u) == (strip.pixel(w * (k - 1) + x, y) | 0xFF000000u);
            }
        if (same)
            return k;
    }
    return 0;
}

// A paper with a copper rod standing in slot 1 (the rod at 64, 16).
struct Stand {
    explicit Stand(BenchFixture &f) : Paper(f.Add<TPaper>(40, 20)), Rod(f.Add<TCopper>(400, 10))
    {
        Dock(f, Rod, Paper, 1);
    }
    TPaper *Paper;
    TRod *Rod;
};

} // namespace

class BunsenTest : public QObject {
    Q_OBJECT
private slots:
    void flameFrames()
    {
        BenchFixture f;
        auto *burner = f.Add<TBunsen>(350, 180);
        QCOMPARE(ShownFrame(f, burner), 1);
        FlipSwitch(f, burner);
        QVERIFY(burner->FLit);
        QCOMPARE(burner->FTimer->Interval(), 50);
        f.Advance(49);
        QCOMPARE(ShownFrame(f, burner), 1);
        f.Advance(1);
        QCOMPARE(ShownFrame(f, burner), 2);
        for (int expected : {3, 4, 2, 3}) {
            f.Advance(50);
            QCOMPARE(ShownFrame(f, burner), expected);
            QCOMPARE(burner->FFrame, expected);
        }

        // Out at frame 3: frame 1 at once, and nothing moves any more.
        FlipSwitch(f, burner);
        QVERIFY(!burner->FLit);
        QVERIFY(!burner->FTimer);
        QCOMPARE(ShownFrame(f, burner), 1);
        f.Advance(500);
        QCOMPARE(ShownFrame(f, burner), 1);
        QCOMPARE(burner->FFrame, 3);

        // Lit again, the cycle goes on where it stopped.
        FlipSwitch(f, burner);
        f.Advance(50);
        QCOMPARE(ShownFrame(f, burner), 4);
    }

    // Asked for the state it is in, the burner does nothing, and in
    // particular does not tell its rod.
    void setLitToTheSameValue_data()
    {
        QTest::addColumn<bool>("lit");
        QTest::newRow("already out") << false;
        QTest::newRow("already lit") << true;
    }
    void setLitToTheSameValue()
    {
        QFETCH(bool, lit);
        BenchFixture f;
        Stand stand(f);
        auto *burner = f.Add<TBunsen>(350, 180);
        Attach(f, burner, stand.Rod);
        if (lit)
            FlipSwitch(f, burner);
        f.Advance(100);
        // The rod set the other way, so that a call would show.
        stand.Rod->SetHeated(!lit);
        const QStringList sounds = f.Sounds;
        const TTimer *flame = burner->FTimer.get();
        const int timers = Timers::Count();
        const int frame = ShownFrame(f, burner);

        burner->SetLit(lit);
        QCOMPARE(burner->FLit, lit);
        QCOMPARE(stand.Rod->FHeated, !lit);
        QCOMPARE(f.Sounds, sounds);
        QCOMPARE(burner->FTimer.get(), flame);
        QCOMPARE(Timers::Count(), timers);
        QCOMPARE(ShownFrame(f, burner), frame);
    }

    void switchArea_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("inside");
        QTest::newRow("top-left corner (6, 104)") << QPoint(6, 104) << true;
        QTest::newRow("bottom-right corner (29, 117)") << QPoint(29, 117) << true;
        QTest::newRow("middle (17, 110)") << QPoint(17, 110) << true;
        QTest::newRow("(30, 118)") << QPoint(30, 118) << false;
        QTest::newRow("(29, 118)") << QPoint(29, 118) << false;
        QTest::newRow("(30, 110)") << QPoint(30, 110) << false;
        QTest::newRow("(5, 110)") << QPoint(5, 110) << false;
        QTest::newRow("(6, 103)") << QPoint(6, 103) << false;
    }
    void switchArea()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, inside);
        BenchFixture f;
        auto *burner = f.Add<TBunsen>(350, 180);
        f.Move(f.At(burner, 18, 40));
        QCOMPARE(burner->Cursor(), crDefault);
        f.Move(f.At(burner, at));
        QCOMPARE(burner->Cursor(), inside ? crHandPoint : crDefault);

        f.Click(Qt::LeftButton, f.At(burner, at));
        QCOMPARE(burner->FLit, inside);
        QCOMPARE(f.Sounds, inside ? QStringList{"play burn.wav loop"} : QStringList{});
        QCOMPARE(Place(burner), QPoint(350, 180));
        // A press on the switch begins no move.
        QVERIFY(!burner->FDragging);
    }

    // The cursor follows the pointer's place on the burner, also while the
    // burner is being moved.
    void cursorDuringAMove()
    {
        BenchFixture f;
        auto *burner = f.Add<TBunsen>(350, 150);
        const QPoint p = f.At(burner, 18, 60);
        f.Press(Qt::LeftButton, p);
        QVERIFY(burner->FDragging);
        f.Move(p + QPoint(-8, 50)); // over the switch, until the burner follows
        QCOMPARE(burner->Cursor(), crHandPoint);
        QCOMPARE(Place(burner), QPoint(342, 200));
        f.Move(p + QPoint(-6, 50));
        QCOMPARE(burner->Cursor(), crDefault);
        QCOMPARE(Place(burner), QPoint(344, 200));
        f.Release(Qt::LeftButton, p + QPoint(-6, 50));
        QVERIFY(!burner->FLit);
        // The end of a left move is the burner's home place.
        QCOMPARE(QPoint(burner->FHomeLeft, burner->FHomeTop), QPoint(344, 200));
    }

    // Any button's release ends a left move of the burner.
    void anyReleaseEndsAMove()
    {
        BenchFixture f;
        auto *burner = f.Add<TBunsen>(350, 150);
        const QPoint p = f.At(burner, 18, 60);
        f.Press(Qt::LeftButton, p);
        f.Move(p + QPoint(10, 0));
        f.Press(Qt::MiddleButton, p + QPoint(10, 0));
        f.Release(Qt::MiddleButton, p + QPoint(10, 0));
        QVERIFY(!burner->FDragging);
        QCOMPARE(QPoint(burner->FHomeLeft, burner->FHomeTop), QPoint(360, 150));
        f.Release(Qt::LeftButton, p + QPoint(10, 0));
        f.Move(p + QPoint(30, 0));
        QCOMPARE(Place(burner), QPoint(360, 150));
    }

    void attach_data()
    {
        QTest::addColumn<bool>("lit");
        QTest::newRow("lit before") << true;
        QTest::newRow("lit after") << false;
    }
    void attach()
    {
        QFETCH(bool, lit);
        BenchFixture f;
        Stand stand(f);
        TRod *rod = stand.Rod;
        auto *burner = f.Add<TBunsen>(350, 180);
        if (lit)
            FlipSwitch(f, burner);
        const int timers = Timers::Count();

        Attach(f, burner, rod);
        QCOMPARE(Place(burner), QPoint(rod->Left() - 10, rod->Top() + 170));
        QCOMPARE(burner->FRod, rod);
        QCOMPARE(rod->FBunsen, burner);
        QCOMPARE(QPoint(burner->FHomeLeft, burner->FHomeTop), QPoint(350, 180));
        QCOMPARE(burner->FLit, lit);
        QVERIFY(burner->FocusRects().empty());
        // A lit burner heats from the drop on, an unlit one not yet.
        QCOMPARE(rod->FHeated, lit);
        QCOMPARE(rod->FTimer != nullptr, lit);
        QCOMPARE(Timers::Count(), timers + (lit ? 1 : 0));
        f.Advance(100);
        QCOMPARE(rod->Temp(1) > 20.0L, lit);

        if (!lit) {
            FlipSwitch(f, burner);
            QVERIFY(rod->FHeated);
            f.Advance(100);
            QVERIFY(rod->Temp(1) > 20.0L);
        }
        // Putting it out switches the heating off; burner stays attached.
        FlipSwitch(f, burner);
        QVERIFY(!rod->FHeated);
        QCOMPARE(burner->FRod, rod);
        QCOMPARE(Place(burner), QPoint(54, 186));
    }

    void attachRefused_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("rod standing free") << 0;
        QTest::newRow("rod that has a burner") << 1;
        QTest::newRow("burner attached elsewhere") << 2;
    }
    void attachRefused()
    {
        QFETCH(int, what);
        BenchFixture f;
        Stand stand(f);
        TRod *target = stand.Rod;
        TBunsen *occupant = nullptr;
        auto *burner = f.Add<TBunsen>(350, 180);
        if (what == 0) {
            target = f.Add<TIron>(415, 10);
        } else if (what == 1) {
            occupant = f.Add<TBunsen>(395, 180);
            Attach(f, occupant, target);
            QCOMPARE(target->FBunsen, occupant);
        } else {
            TRod *other = f.Add<TIron>(415, 10);
            Dock(f, other, stand.Paper, 3);
            Attach(f, burner, other);
            QCOMPARE(burner->FRod, other);
        }
        const QPoint where = Place(burner);
        TRod *attachedTo = burner->FRod;
        QVERIFY(!target->DragOver(burner, 5, 60, TDragState::dsDragMove));

        Attach(f, burner, target);
        QCOMPARE(Place(burner), where);
        QCOMPARE(target->FBunsen, occupant);
        QCOMPARE(burner->FRod, attachedTo);
        QCOMPARE(QPoint(burner->FHomeLeft, burner->FHomeTop), QPoint(350, 180));
        QVERIFY(burner->FocusRects().empty());
    }

    // A left press beside the switch of an attached, lit burner sends it home
    // still burning; the rod is told its heating is off.
    void leftPressSendsAnAttachedBurnerHome()
    {
        BenchFixture f;
        Stand stand(f);
        TRod *rod = stand.Rod;
        auto *burner = f.Add<TBunsen>(350, 180);
        Attach(f, burner, rod);
        FlipSwitch(f, burner);
        f.Advance(300);
        const TTimer *flame = burner->FTimer.get();

        f.Click(Qt::LeftButton, f.At(burner, 18, 40));
        QCOMPARE(Place(burner), QPoint(350, 180));
        QVERIFY(!burner->FDragging);
        QVERIFY(!burner->FRod);
        QVERIFY(!rod->FBunsen);
        QVERIFY(!rod->FHeated);
        QVERIFY(rod->FTimer); // cooling
        QCOMPARE(rod->FPaper, stand.Paper);
        QVERIFY(burner->FLit);
        QCOMPARE(burner->FTimer.get(), flame);
        QCOMPARE(f.Sounds, QStringList{"play burn.wav loop"});
        QVERIFY(Sound::Playing());
        const int frame = burner->FFrame;
        f.Advance(50);
        QVERIFY(burner->FFrame != frame);
        QCOMPARE(ShownFrame(f, burner), burner->FFrame);
    }

    // An attached burner cannot be dragged: a right press starts nothing and
    // saves nothing.
    void rightPressOnAnAttachedBurner()
    {
        BenchFixture f;
        Stand stand(f);
        auto *burner = f.Add<TBunsen>(350, 180);
        Attach(f, burner, stand.Rod);
        const QPoint where = Place(burner);

        const QPoint from = f.At(burner, 18, 40);
        const QPoint to = f.At(f.Bin(), 50, 60);
        f.Press(Qt::RightButton, from);
        QVERIFY(!burner->Dragging());
        QVERIFY(burner->FocusRects().empty());
        QCOMPARE(QPoint(burner->FHomeLeft, burner->FHomeTop), QPoint(350, 180));
        for (int i = 1; i <= 4; ++i)
            f.Move(from + (to - from) * i / 4);
        f.Release(Qt::RightButton, to);
        f.Settle();
        QCOMPARE(f.Items<TBunsen>().size(), std::size_t(1));
        QCOMPARE(Place(burner), where);
        QCOMPARE(burner->FRod, stand.Rod);
        QCOMPARE(QPoint(burner->FHomeLeft, burner->FHomeTop), QPoint(350, 180));
    }

    void soundFollowsTheSwitch()
    {
        BenchFixture f;
        auto *burner = f.Add<TBunsen>(350, 180);
        FlipSwitch(f, burner);
        QCOMPARE(f.Sounds, QStringList{"play burn.wav loop"});
        QVERIFY(Sound::Playing());
        FlipSwitch(f, burner);
        QCOMPARE(f.Sounds, (QStringList{"play burn.wav loop", "stop"}));
        QVERIFY(!Sound::Playing());
    }

    // One sound channel: putting one burner out silences both, while the
    // other still burns and flickers.
    void twoBurnersOneChannel()
    {
        BenchFixture f;
        auto *first = f.Add<TBunsen>(350, 180);
        auto *second = f.Add<TBunsen>(395, 180);
        FlipSwitch(f, first);
        FlipSwitch(f, second);
        FlipSwitch(f, first);
        QCOMPARE(f.Sounds, (QStringList{"play burn.wav loop", "play burn.wav loop", "stop"}));
        QVERIFY(!Sound::Playing());
        QVERIFY(!first->FTimer);
        QVERIFY(second->FLit);
        QVERIFY(second->FTimer);
        const int frame = second->FFrame;
        f.Advance(50);
        QVERIFY(second->FFrame != frame);
        QCOMPARE(ShownFrame(f, second), second->FFrame);
    }

    void litBurnerThrownAway()
    {
        BenchFixture f;
        const int timers = Timers::Count();
        auto *burner = f.Add<TBunsen>(350, 80);
        FlipSwitch(f, burner);
        f.RightDragOnto(burner, {18, 40}, f.Bin(), {50, 60});
        f.Settle();
        QVERIFY(f.Items<TBunsen>().empty());
        QCOMPARE(f.Sounds, (QStringList{"play burn.wav loop", "stop"}));
        QVERIFY(!Sound::Playing());
        QCOMPARE(Timers::Count(), timers);
        f.Advance(200);
    }

    // A right drag that ends anywhere but on the bin leaves the burner where
    // it was, without a focus rectangle; its home is where the drag began.
    void dragEndingElsewhere_data()
    {
        QTest::addColumn<int>("ending");
        QTest::newRow("bare workbench") << 0;
        QTest::newRow("paper") << 1;
        QTest::newRow("before the threshold") << 2;
        QTest::newRow("escape") << 3;
    }
    void dragEndingElsewhere()
    {
        QFETCH(int, ending);
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        auto *burner = f.Add<TBunsen>(350, 180);
        const QPoint from = f.At(burner, 18, 40);
        if (ending == 0) {
            f.Drag(Qt::RightButton, from, from + QPoint(-100, 0));
        } else if (ending == 1) {
            f.Drag(Qt::RightButton, from, f.At(paper, 100, 70));
        } else if (ending == 2) {
            f.Drag(Qt::RightButton, from, from + QPoint(4, 4), 1);
        } else {
            f.Press(Qt::RightButton, from);
            f.Move(from + QPoint(-20, 0));
            QVERIFY(burner->Dragging());
            QCOMPARE(burner->FocusRects().size(), std::size_t(1));
            f.KeyEscape();
            QVERIFY(!burner->Dragging());
            f.Release(Qt::RightButton, from + QPoint(-20, 0));
        }
        QVERIFY(burner->FocusRects().empty());
        QCOMPARE(Place(burner), QPoint(350, 180));
        QCOMPARE(QPoint(burner->FHomeLeft, burner->FHomeTop), QPoint(350, 180));
        QCOMPARE(f.Items<TBunsen>().size(), std::size_t(1));
    }

    // Without a timer the flame counts as lit and the rod is told so, but
    // nothing flickers or sounds.
    void noTimerForTheFlame()
    {
        BenchFixture f;
        Stand stand(f);
        auto *burner = f.Add<TBunsen>(350, 180);
        Attach(f, burner, stand.Rod);
        Timers::SetAvailableForTesting(0);
        FlipSwitch(f, burner);
        QVERIFY(burner->FLit);
        QVERIFY(!burner->FTimer);
        QVERIFY(stand.Rod->FHeated);
        // The rod cannot have a timer either, and says so too.
        QCOMPARE(f.Messages, (QStringList{"No more Timers", "No more Timers"}));
        QVERIFY(f.Sounds.isEmpty());
        f.Advance(200);
        QCOMPARE(burner->FFrame, 1);
        QCOMPARE(ShownFrame(f, burner), 1);

        FlipSwitch(f, burner);
        QVERIFY(!burner->FLit);
        QVERIFY(!stand.Rod->FHeated);
        QCOMPARE(f.Messages.size(), 2);
    }

    // A double click on the switch is two clicks: the flame ends as it was.
    void doubleClickOnTheSwitch()
    {
        BenchFixture f;
        auto *burner = f.Add<TBunsen>(350, 180);
        QTest::mouseDClick(f.Window(), Qt::LeftButton, Qt::NoModifier, f.At(burner, 12, 110));
        QVERIFY(!burner->FLit);
        QCOMPARE(f.Sounds, (QStringList{"play burn.wav loop", "stop"}));
    }
};

QTEST_MAIN(BunsenTest)
#include "test_bunsen.moc"
