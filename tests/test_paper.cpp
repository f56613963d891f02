// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The thermoscopic paper: which drops it takes and where the rods then
// stand, how it carries rods and burners, what it does on the waste bin, and
// the blue marks that stay on the sheet.
#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"
#include "support/screen.h"

#include <QMouseEvent>

using namespace kalorix;
using namespace kalorix::test;

namespace {

constexpr QRgb Blue = 0xFF0000FFu;

bool BlueAt(const TPaper *paper, int x, int y)
{
    return (ToQImage(paper->FBitmap->Image()).pixel(x, y) | 0xFF000000u) == Blue;
}

// Whether any pixel of the picture's columns [x0, x1] is blue.
bool BlueInColumns(const TPaper *paper, int x0, int x1)
{
    const QImage picture = ToQImage(paper->FBitmap->Image());
    for (int x = x0; x <= x1; ++x)
        for (int y = 0; y < picture.height(); ++y)
            if ((picture.pixel(x, y) | 0xFF000000u) == Blue)
                return true;
    return false;
}

// Heats a glass rod standing in a paper with a lit burner until its front is
// well up; returns the front.
int HeatGlass(BenchFixture &f, TRod *rod, TBunsen *burner)
{
    Attach(f, burner, rod);
    FlipSwitch(f, burner);
    f.Advance(6000);
    return rod->FFront;
}

} // namespace

class PaperTest : public QObject {
    Q_OBJECT
private slots:
    // Where a rod may be dropped, and where it then stands.
    void dropPoint_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("slot"); // 0: refused
        QTest::addColumn<int>("dockLeft");
        QTest::newRow("x 47, end of slot 1") << QPoint(47, 70) << 1 << 24;
        QTest::newRow("x 48, gap") << QPoint(48, 70) << 0 << 0;
        QTest::newRow("x 49, start of slot 2") << QPoint(49, 70) << 2 << 69;
        QTest::newRow("y 0") << QPoint(26, 0) << 0 << 0;
        QTest::newRow("y 1") << QPoint(26, 1) << 1 << 24;
        QTest::newRow("y 137") << QPoint(26, 137) << 1 << 24;
        QTest::newRow("y 138") << QPoint(26, 138) << 0 << 0;
        QTest::newRow("slot 1 top-left corner") << QPoint(4, 1) << 1 << 24;
        QTest::newRow("x 3, left of slot 1") << QPoint(3, 70) << 0 << 0;
        QTest::newRow("slot 3") << QPoint(100, 50) << 3 << 114;
        QTest::newRow("slot 4 bottom") << QPoint(139, 137) << 4 << 159;
        QTest::newRow("slot 5 top") << QPoint(227, 2) << 5 << 204;
        QTest::newRow("x 272, end of slot 6") << QPoint(272, 70) << 6 << 249;
        QTest::newRow("x 273, right of slot 6") << QPoint(273, 70) << 0 << 0;
    }
    void dropPoint()
    {
        QFETCH(QPoint, at);
        QFETCH(int, slot);
        QFETCH(int, dockLeft);
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *rod = f.Add<TCopper>(400, 10);
        f.RightDragOnto(rod, {5, 100}, paper, at);

        for (int i = 1; i <= 6; ++i)
            QCOMPARE(paper->FSlots[i - 1], i == slot ? rod : nullptr);
        if (slot) {
            QCOMPARE(Place(rod), QPoint(40 + dockLeft, 16));
            QCOMPARE(rod->FPaper, paper);
            QCOMPARE(rod->FSlot, slot);
        } else {
            QCOMPARE(Place(rod), QPoint(400, 10));
            QVERIFY(!rod->FPaper);
            QCOMPARE(rod->FSlot, 0);
        }
        // Docking saves no home place and leaves no focus rectangle.
        QCOMPARE(QPoint(rod->FHomeLeft, rod->FHomeTop), QPoint(0, 0));
        QVERIFY(rod->FocusRects().empty());
    }

    // A rod stood in a paper that lies above it comes to the front: the
    // pupil sees it standing in the slot, not the sheet over it.
    void dockedRodShowsAboveThePaper()
    {
        BenchFixture f;
        TRod *rod = f.Add<TCopper>(400, 10);
        auto *paper = f.Add<TPaper>(40, 20); // created later: above the rod
        auto *ruler = f.Add<TRuler>(380, 200);
        auto place = [&f](const TGraphicControl *c) {
            const auto &z = f.Box()->ZOrder();
            return std::find(z.begin(), z.end(), c) - z.begin();
        };
        QVERIFY(place(paper) > place(rod));

        Dock(f, rod, paper, 2);
        QCOMPARE(Place(rod), QPoint(109, 16));
        // The rod's maroon inside and black outline, where the sheet is silver.
        QCOMPARE(f.ShownPixel(rod, 5, 60), QRgb(0xFF800000u));
        QCOMPARE(f.ShownPixel(rod, 0, 60), QRgb(0xFF000000u));
        QCOMPARE(f.ShownPixel(paper, 80, 56), QRgb(0xFFC0C0C0u)); // beside it, the sheet
        // On top of everything; the others keep their order.
        QCOMPARE(f.Box()->ZOrder().back(), Ctl(rod));
        QVERIFY(place(paper) < place(ruler));
    }

    void refused_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("standing rod onto a free slot of its own paper") << 0;
        QTest::newRow("standing rod onto another paper") << 1;
        QTest::newRow("free rod onto an occupied slot") << 2;
        QTest::newRow("paper") << 3;
        QTest::newRow("burner") << 4;
        QTest::newRow("label") << 5;
        QTest::newRow("ruler") << 6;
        QTest::newRow("stopwatch") << 7;
    }
    void refused()
    {
        QFETCH(int, source);
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *standing = f.Add<TIron>(415, 10);
        Dock(f, standing, paper, 2);
        TPaper *target = paper;
        QPoint at(116, 70); // slot 3, free
        TGraphicControl *item = nullptr;
        QPoint grip(5, 5);
        switch (source) {
        case 0:
            item = standing;
            grip = {5, 60};
            break;
        case 1:
            item = standing;
            grip = {5, 60};
            target = f.Add<TPaper>(40, 190);
            break;
        case 2:
            item = f.Add<TCopper>(400, 10);
            grip = {5, 100};
            at = {55, 70}; // slot 2, beside the rod standing there
            break;
        case 3:
            item = f.Add<TPaper>(40, 190);
            grip = {150, 70};
            break;
        case 4:
            item = f.Add<TBunsen>(380, 10);
            break;
        case 5:
            item = f.Add<TZincLabel>(380, 10);
            break;
        case 6:
            item = f.Add<TRuler>(380, 10);
            break;
        default:
            item = f.Add<TSmallClock>(380, 10);
            break;
        }
        const QPoint where = Place(item);
        const auto held = paper->FSlots;
        QVERIFY(!target->DragOver(item, at.x(), at.y(), TDragState::dsDragMove));

        f.RightDragOnto(item, grip, target, at);
        f.Settle();
        QCOMPARE(Place(item), where);
        QVERIFY(paper->FSlots == held);
        QCOMPARE(standing->FPaper, paper);
        QCOMPARE(standing->FSlot, 2);
        if (target != paper)
            QVERIFY(target->FSlots == decltype(target->FSlots){});
        QVERIFY(item->FocusRects().empty());
    }

    // A left move carries the standing rods and the burners under them; the
    // release step moves paper and rods only.
    void leftMoveCarriesRodsAndBurners()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *copper = f.Add<TCopper>(400, 10);
        TRod *iron = f.Add<TIron>(415, 10);
        auto *burner = f.Add<TBunsen>(350, 180);
        Dock(f, copper, paper, 1);
        Dock(f, iron, paper, 3);
        Attach(f, burner, copper);
        QCOMPARE(Place(burner), QPoint(54, 186));

        const QPoint p = f.At(paper, 140, 120);
        f.Press(Qt::LeftButton, p);
        f.Move(p + QPoint(10, 5));
        QCOMPARE(Place(paper), QPoint(50, 25));
        QCOMPARE(Place(copper), QPoint(74, 21));
        QCOMPARE(Place(iron), QPoint(164, 21));
        QCOMPARE(Place(burner), QPoint(64, 191));
        f.Move(p + QPoint(20, 10));
        ReleaseAway(f, paper, p + QPoint(23, 14));

        QVERIFY(!paper->FDragging);
        QCOMPARE(Place(paper), QPoint(63, 34));
        QCOMPARE(Place(copper), QPoint(87, 30));
        QCOMPARE(Place(iron), QPoint(177, 30));
        QCOMPARE(Place(burner), QPoint(74, 196));
        // The links hold; the burner still answers to its rod.
        QCOMPARE(paper->FSlots[0], copper);
        QCOMPARE(burner->FRod, copper);
        // A left move saves no home place for the paper.
        QCOMPARE(QPoint(paper->FHomeLeft, paper->FHomeTop), QPoint(0, 0));
    }

    void thrownAwayWithItsRods()
    {
        BenchFixture f;
        const int before = Timers::Count();
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *copper = f.Add<TCopper>(400, 10);
        TRod *iron = f.Add<TIron>(415, 10);
        auto *lit = f.Add<TBunsen>(350, 180);
        auto *out = f.Add<TBunsen>(395, 180);
        Dock(f, copper, paper, 1);
        Dock(f, iron, paper, 2);
        Attach(f, lit, copper);
        Attach(f, out, iron);
        FlipSwitch(f, lit);
        f.Advance(300);
        QVERIFY(copper->FTimer);

        f.RightDragOnto(paper, {200, 120}, f.Bin(), {50, 60});
        f.Settle();
        QVERIFY(f.Items<TPaper>().empty());
        QVERIFY(f.Items<TRod>().empty());
        QCOMPARE(f.Items<TBunsen>().size(), std::size_t(2));
        QCOMPARE(Place(lit), QPoint(350, 180));
        QCOMPARE(Place(out), QPoint(395, 180));
        QVERIFY(!lit->FRod);
        QVERIFY(!out->FRod);
        QVERIFY(lit->FLit);
        QVERIFY(lit->FTimer);
        QVERIFY(!out->FLit);
        QCOMPARE(f.Sounds, QStringList{"play burn.wav loop"});
        QVERIFY(Sound::Playing());
        // The rod's timer went with the rod; the flame's goes on.
        QCOMPARE(Timers::Count(), before + 1);
        const int frame = lit->FFrame;
        f.Advance(50);
        QVERIFY(lit->FFrame != frame);
    }

    // Lifting a heated rod leaves its front on the sheet as a blue bar that
    // nothing removes; a rod with no front leaves nothing.
    void liftOffLeavesTheBar()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *glass = f.Add<TGlass>(400, 10);
        auto *burner = f.Add<TBunsen>(350, 180);
        f.Drag(Qt::LeftButton, f.At(glass, 5, 100), f.At(glass, 15, 100)); // home (410, 10)
        Dock(f, glass, paper, 2);
        const int front = HeatGlass(f, glass, burner);
        QVERIFY(front > 20);
        const int x = 73; // slot 2's left + 24

        Lift(f, glass);
        QVERIFY(!paper->FSlots[1]);
        for (int dx = -2; dx <= 2; ++dx) {
            QVERIFY(BlueAt(paper, x + dx, 139));
            QVERIFY(BlueAt(paper, x + dx, 139 - front + 2));
        }
        QVERIFY(!BlueAt(paper, x, 139 - front - 3));
        QVERIFY(!BlueAt(paper, x - 6, 130));
        QVERIFY(!BlueAt(paper, x + 6, 130));
        QVERIFY(!BlueInColumns(paper, 0, 60)); // slot 1 never held a rod
        QCOMPARE(f.ShownPixel(paper, x, 139 - front / 2), Blue);

        // Another rod in the same slot hides the mark but does not remove it.
        TRod *copper = f.Add<TCopper>(415, 10);
        Dock(f, copper, paper, 2);
        f.Grab();
        QVERIFY(BlueAt(paper, x, 139 - front + 2));
        Lift(f, copper);
        QCOMPARE(f.ShownPixel(paper, x, 139 - front + 2), Blue);

        // The heated rod, docked again elsewhere, gets its bar at the next
        // repaint of the paper.
        QVERIFY(!BlueInColumns(paper, 200, 216));
        QCOMPARE(Place(glass), QPoint(410, 10));
        Dock(f, glass, paper, 5);
        QCOMPARE(glass->FSlot, 5);
        QCOMPARE(glass->FFront, front);
        paper->Invalidate();
        f.Grab();
        QVERIFY(BlueAt(paper, 208, 139 - front + 2));
    }

    // The mark of a lifted rod, pixel for pixel. The bar is a blue stroke
    // 6 pixels wide with round ends, along the line x = the slot's left + 24
    // of the sheet, from 2 pixels below the sheet's bottom edge (y 142) up
    // by the rod's front. On the 140-pixel sheet it covers the columns
    // x - 3 .. x + 2 down to the bottom row; its middle four columns reach
    // up to row 139 - front, the outer two, where the round end is narrower,
    // to row 140 - front. Glass warmed without a break has its front at
    // tick - 28 from tick 29 to 170, 144 from tick 340 on.
    void barOfALiftedRod_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("front");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("middleTop");
        QTest::addColumn<int>("outerTop");
        QTest::newRow("slot 1, front 1") << 1 << 29 << 1 << 25 << 138 << 139;
        QTest::newRow("slot 2, front 30") << 2 << 58 << 30 << 70 << 109 << 110;
        QTest::newRow("slot 3, front 100") << 3 << 128 << 100 << 115 << 39 << 40;
        QTest::newRow("slot 4, front 139") << 4 << 167 << 139 << 160 << 0 << 1;
        QTest::newRow("slot 5, front 140") << 5 << 168 << 140 << 205 << 0 << 0;
        QTest::newRow("slot 6, front 144") << 6 << 340 << 144 << 250 << 0 << 0;
    }
    void barOfALiftedRod()
    {
        QFETCH(int, slot);
        QFETCH(int, ticks);
        QFETCH(int, front);
        QFETCH(int, firstColumn);
        QFETCH(int, middleTop);
        QFETCH(int, outerTop);
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *glass = f.Add<TGlass>(400, 10);
        Dock(f, glass, paper, slot);
        glass->SetHeated(true);
        f.Advance(100 * ticks);
        QCOMPARE(glass->FFront, front);

        Lift(f, glass);

        QImage expected = PictureFile(QStringLiteral("PAPER4"));
        for (int x = firstColumn; x < firstColumn + 6; ++x) {
            const bool outer = x == firstColumn || x == firstColumn + 5;
            for (int y = outer ? outerTop : middleTop; y < 140; ++y)
                expected.setPixel(x, y, Blue);
        }
        const QImage shown = f.ShownBench().copy(40, 20, 280, 140);
        QVERIFY2(shown == expected, qPrintable(Differences(shown, expected)));
    }

    void noFrontNoMark()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *rod = f.Add<TCopper>(400, 10);
        Dock(f, rod, paper, 4);
        rod->SetHeated(true);
        f.Advance(1000); // warm, but far from a front
        QCOMPARE(rod->FFront, 0);
        Lift(f, rod);
        f.Grab();
        QVERIFY(!BlueInColumns(paper, 0, 279));
        QCOMPARE(f.ShownPixel(paper, 163, 130), QRgb(0xFFC0C0C0u));
    }

    // The lift-off paints the bars of the rods that still stand as well.
    void liftOffPaintsEveryStandingRod()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *lifted = f.Add<TGlass>(400, 10);
        TRod *staying = f.Add<TGlass>(415, 10);
        auto *burner = f.Add<TBunsen>(350, 180);
        auto *second = f.Add<TBunsen>(395, 180);
        Dock(f, lifted, paper, 1);
        Dock(f, staying, paper, 6);
        Attach(f, burner, lifted);
        Attach(f, second, staying);
        FlipSwitch(f, burner);
        FlipSwitch(f, second);
        f.Advance(6000);
        const int front = staying->FFront;
        QVERIFY(front > 20);

        // A label laid across the rod that stays.
        auto *label = f.Add<TCopperLabel>(staying->Left() - 20, staying->Top() + 60);
        QCOMPARE(f.ShownAt(staying, {5, 70}), Ctl(label));

        Lift(f, lifted);
        QVERIFY(BlueAt(paper, 28, 139 - lifted->FFront + 2));
        QVERIFY(BlueAt(paper, 253, 139 - front + 2));
        QCOMPARE(paper->FSlots[5], staying);
        QCOMPARE(second->FRod, staying);
        // The rods still standing come to the front.
        QCOMPARE(f.ShownAt(staying, {5, 70}), Ctl(staying));
        QCOMPARE(f.ShownPixel(staying, 5, 70), QRgb(0xFFFFFFFFu));
    }

    void madeFromTheMenu()
    {
        BenchFixture f;
        f.ChooseFromMenu("CMPaper");
        TPaper *paper = f.Items<TPaper>().front();
        QCOMPARE(QSize(paper->Width(), paper->Height()), QSize(280, 140));
        QCOMPARE(f.ShownBench().copy(1, 1, 280, 140), PictureFile(QStringLiteral("PAPER4")));
        QCOMPARE(f.HintAt(paper, {140, 70}), QStringLiteral("Θερμοσκοπικό χαρτί"));
        QVERIFY(f.Messages.isEmpty());
    }

    // The recall takes the paper back to where its last right drag began and
    // leaves its rods where they are.
    void recall()
    {
        BenchFixture f;
        auto *paper = f.Add<TPaper>(40, 20);
        TRod *rod = f.Add<TCopper>(400, 10);
        Dock(f, rod, paper, 1);
        const QPoint grip = f.At(paper, 200, 120);
        f.Drag(Qt::RightButton, grip, grip + QPoint(0, 100)); // onto the bare workbench
        QCOMPARE(Place(paper), QPoint(40, 20));
        QVERIFY(paper->FocusRects().empty());

        f.Drag(Qt::LeftButton, grip, grip + QPoint(30, 40));
        QCOMPARE(Place(paper), QPoint(70, 60));
        QCOMPARE(Place(rod), QPoint(94, 56));

        paper->Perform(WM_USER, 0, 0);
        QCOMPARE(Place(paper), QPoint(40, 20));
        QCOMPARE(Place(rod), QPoint(94, 56));
        QCOMPARE(paper->FSlots[0], rod);
        QCOMPARE(rod->FPaper, paper);
    }
};

QTEST_MAIN(PaperTest)
#include "test_paper.moc"
