// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole bench by keyboard alone, through the real window: the strip's
// buttons and the menu reached with Tab, items moved with the arrows, picked
// up and put down with the keys, clicked with Enter.

#include "platform/dragdrop.h"
#include "platform/keyboard.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"
#include "support/keys.h"

#include <QMenu>
#include <map>
#include <QToolButton>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Tab until the bench's focus is on the item.
void FocusOn(BenchFixture &f, const TGraphicControl *item)
{
    for (int i = 0; i < 40 && !(f.View()->hasFocus() && Keys(f).Focused() == item); ++i)
        Key(f, Qt::Key_Tab);
    QVERIFY(f.View()->hasFocus());
    QCOMPARE(Ctl(Keys(f).Focused()), item);
}

// Whether the dotted focus rectangle is shown over the item's top-left
// corner: its dots invert every other pixel of the workbench.
bool MarkShownOn(BenchFixture &f, TGraphicControl *item)
{
    const int x = (item->Left() + item->Top()) % 2 == 0 ? 0 : 1;
    const TColor pixel = item->Surface().Pixel(x, 0);
    // A clear pixel shows the white bench beneath.
    const QRgb own = (pixel >> 24) == 0 ? 0xFFFFFFu : pixel & 0xFFFFFFu;
    return (f.ShownPixel(item, x, 0) & 0xFFFFFFu) == (own ^ 0xFFFFFFu);
}

template <class T> T *Newest(BenchFixture &f)
{
    const auto items = f.Items<T>();
    return items.empty() ? nullptr : items.back();
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void wholeExperiment();
    void escapePutsBack();
    void arrowsMoveAsTheLeftButton_data();
    void arrowsMoveAsTheLeftButton();
    void paperCarriesItsRods();
    void focusAfterDeletion_data();
    void focusAfterDeletion();
    void focusAfterBroom();
    void mouseHidesTheMark();
};

void TestKeyboard::wholeExperiment()
{
    int front = 0;
    QImage keyed;
    QPoint burnerHome;
    {
        BenchFixture f;
        ActiveWindow(f);
        ChooseByKeys(f, "CMPaper");
        TPaper *paper = Newest<TPaper>(f);
        QVERIFY(paper);
        QCOMPARE(Ctl(Keys(f).Focused()), paper);
        QVERIFY(MarkShownOn(f, paper));
        // 50 down and 53 right of (1, 1).
        for (int i = 0; i < 5; ++i)
            Key(f, Qt::Key_Down, Qt::ShiftModifier);
        for (int i = 0; i < 5; ++i)
            Key(f, Qt::Key_Right, Qt::ShiftModifier);
        for (int i = 0; i < 3; ++i)
            Key(f, Qt::Key_Right);
        QCOMPARE(Place(paper), QPoint(54, 51));

        ChooseByKeys(f, "CMGlass");
        TGlass *rod = Newest<TGlass>(f);
        QVERIFY(rod);
        QCOMPARE(Ctl(Keys(f).Focused()), rod);
        Key(f, Qt::Key_Menu);
        QVERIFY(Keys(f).PickedUp());
        QCOMPARE(Ctl(Keys(f).PlaceTarget()), paper); // slot 1 first
        Key(f, Qt::Key_Right);
        Key(f, Qt::Key_Tab);
        QCOMPARE(Keys(f).Mark(), OffsetRect(PaperSlots[2], paper->Left(), paper->Top()));
        Key(f, Qt::Key_Return);
        QCOMPARE(rod->FPaper, paper);
        QCOMPARE(rod->FSlot, 3);
        // Docked as the drop puts it: 20 right of the slot, 4 above the sheet.
        QCOMPARE(Place(rod), QPoint(54 + 94 + 20, 51 - 4));
        QVERIFY(rod->FocusRects().empty());

        ChooseByKeys(f, "CMBunsen");
        TBunsen *burner = Newest<TBunsen>(f);
        QVERIFY(burner);
        Key(f, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(Ctl(Keys(f).PlaceTarget()), rod);
        Key(f, Qt::Key_Return);
        QCOMPARE(burner->FRod, rod);
        QCOMPARE(Place(burner), QPoint(rod->Left() - 10, rod->Top() + 170));
        QCOMPARE(Ctl(Keys(f).Focused()), burner);
        Key(f, Qt::Key_Return);
        QVERIFY(burner->FLit);
        QVERIFY(rod->FHeated);
        QCOMPARE(f.Sounds, QStringList{"play burn.wav loop"});

        ChooseByKeys(f, "CMClock");
        TSmallClock *clock = Newest<TSmallClock>(f);
        QVERIFY(clock);
        Key(f, Qt::Key_Space);
        QVERIFY(clock->FRunning);

        f.Advance(3000);
        FocusOn(f, rod);
        Key(f, Qt::Key_Return);
        QVERIFY(!rod->FPaper);
        QVERIFY(!burner->FRod);
        QVERIFY(burner->FLit); // home, still burning
        burnerHome = Place(burner);
        front = rod->FFront;
        QVERIFY(front > 0);
        keyed = ToQImage(paper->Surface());

        // The paper into the bin: the bin is the only place that takes it.
        FocusOn(f, paper);
        Key(f, Qt::Key_Menu);
        QCOMPARE(Ctl(Keys(f).PlaceTarget()), f.Bin());
        Key(f, Qt::Key_Enter);
        QVERIFY(!f.Holds(paper));
        QVERIFY(f.Holds(rod)); // lifted off before: not the paper's any more
        QVERIFY(Keys(f).Focused() != nullptr);
        QVERIFY(!DragManager::Instance().Source());
    }
    // The same with the mouse, at the same times: the same bar on the sheet.
    BenchFixture f;
    f.ChooseFromMenu("CMPaper");
    TPaper *paper = Newest<TPaper>(f);
    f.Drag(Qt::LeftButton, f.At(paper, 10, 10), f.At(paper, 63, 60));
    QCOMPARE(Place(paper), QPoint(54, 51));
    f.ChooseFromMenu("CMGlass");
    TGlass *rod = Newest<TGlass>(f);
    Dock(f, rod, paper, 3);
    f.ChooseFromMenu("CMBunsen");
    TBunsen *burner = Newest<TBunsen>(f);
    Attach(f, burner, rod);
    FlipSwitch(f, burner);
    f.Advance(3000);
    Lift(f, rod);
    QCOMPARE(rod->FFront, front);
    QCOMPARE(Place(burner), burnerHome);
    QCOMPARE(ToQImage(paper->Surface()), keyed);
}

void TestKeyboard::escapePutsBack()
{
    BenchFixture f;
    ActiveWindow(f);
    TPaper *paper = f.Add<TPaper>(150, 10);
    TCopper *rod = f.Add<TCopper>(20, 10);
    TWastesBox *bin = f.Bin();
    auto shownBin = [&] {
        return f.ShownBench().copy(bin->Left(), bin->Top(), bin->Width(), bin->Height());
    };
    const QImage closed = shownBin();
    FocusOn(f, rod);
    Key(f, Qt::Key_Menu);
    QVERIFY(rod->FocusRects().size() == 1); // picked up, as the right button shows it
    // Six slots, then the bin, in reading order.
    for (int i = 0; i < 6; ++i)
        Key(f, Qt::Key_Down);
    QCOMPARE(Ctl(Keys(f).PlaceTarget()), bin);
    QVERIFY(shownBin() != closed); // the lid is open over the bin
    Key(f, Qt::Key_Escape);
    QVERIFY(!Keys(f).PickedUp());
    QVERIFY(!DragManager::Instance().Source());
    QVERIFY(f.Holds(rod));
    QCOMPARE(Place(rod), QPoint(20, 10));
    QVERIFY(!rod->FPaper);
    QCOMPARE(Place(paper), QPoint(150, 10));
    QVERIFY(rod->FocusRects().empty());
    QCOMPARE(shownBin(), closed);
    QCOMPARE(Ctl(Keys(f).Focused()), rod);
    QVERIFY(MarkShownOn(f, rod));
}

void TestKeyboard::arrowsMoveAsTheLeftButton_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("home");
    // Home places as the left button leaves them: a rod's at the end of the
    // move, a zinc rod's at its move step, a burner's at the end; a label
    // and a bin have none.
    QTest::newRow("label right") << "copperlabel" << int(Qt::Key_Right) << false << QPoint(41, 40) << QPoint(0, 0);
    QTest::newRow("label up ten") << "copperlabel" << int(Qt::Key_Up) << true << QPoint(40, 30) << QPoint(0, 0);
    QTest::newRow("copper left ten") << "copper" << int(Qt::Key_Left) << true << QPoint(30, 40) << QPoint(30, 40);
    QTest::newRow("zinc down") << "zinc" << int(Qt::Key_Down) << false << QPoint(40, 41) << QPoint(40, 41);
    QTest::newRow("burner down ten") << "bunsen" << int(Qt::Key_Down) << true << QPoint(40, 50) << QPoint(40, 50);
    QTest::newRow("ruler right") << "ruler" << int(Qt::Key_Right) << false << QPoint(41, 40) << QPoint(0, 0);
}

void TestKeyboard::arrowsMoveAsTheLeftButton()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QPoint, to);
    QFETCH(QPoint, home);
    BenchFixture f;
    ActiveWindow(f);
    BenchItem *item = Create(f, kind, 40, 40);
    BenchItem *other = Create(f, "copperlabel", 45, 45); // above it until it moves
    FocusOn(f, item);
    Key(f, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(Place(item), to);
    QCOMPARE(QPoint(item->FHomeLeft, item->FHomeTop), home);
    QCOMPARE(Ctl(f.Box()->ZOrder().back()), item); // brought to the front as a press does
    QCOMPARE(Place(other), QPoint(45, 45));
    QVERIFY(!item->FDragging);
}

void TestKeyboard::paperCarriesItsRods()
{
    BenchFixture f;
    ActiveWindow(f);
    TPaper *paper = f.Add<TPaper>(100, 20);
    TIron *rod = f.Add<TIron>(10, 10);
    TBunsen *burner = f.Add<TBunsen>(400, 10);
    Dock(f, rod, paper, 2);
    Attach(f, burner, rod);
    const QPoint rodAt = Place(rod), burnerAt = Place(burner);
    // A standing rod does not move, nor is it lifted by the arrows.
    FocusOn(f, rod);
    Key(f, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(Place(rod), rodAt);
    QCOMPARE(rod->FPaper, paper);
    // Nor does an attached burner come up: it is the rod's.
    FocusOn(f, burner);
    Key(f, Qt::Key_Menu);
    QVERIFY(!Keys(f).PickedUp());
    Key(f, Qt::Key_Left);
    QCOMPARE(Place(burner), burnerAt);
    QCOMPARE(burner->FRod, rod);
    // The paper takes its rod and the rod's burner along, and goes under all.
    FocusOn(f, paper);
    Key(f, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(Place(paper), QPoint(100, 30));
    QCOMPARE(Place(rod), rodAt + QPoint(0, 10));
    QCOMPARE(Place(burner), burnerAt + QPoint(0, 10));
    QCOMPARE(Ctl(f.Box()->ZOrder().front()), paper);
}

void TestKeyboard::focusAfterDeletion_data()
{
    QTest::addColumn<QString>("gone");
    QTest::addColumn<QString>("next");
    // Reading order: label (1, 1), stopwatch (60, 1), ruler (1, 40), the bin
    // in the corner, a second label below the bin.
    QTest::newRow("first: the next") << "label" << "stopwatch";
    QTest::newRow("middle: the next") << "ruler" << "bin";
    QTest::newRow("last: the one before") << "low label" << "bin";
}

void TestKeyboard::focusAfterDeletion()
{
    QFETCH(QString, gone);
    QFETCH(QString, next);
    BenchFixture f;
    ActiveWindow(f);
    std::map<QString, TGraphicControl *> items{
        {"label", f.Add<TGlassLabel>(1, 1)},
        {"stopwatch", f.Add<TSmallClock>(60, 1)},
        {"ruler", f.Add<TRuler>(1, 40)},
        {"bin", f.Bin()},
        {"low label", f.Add<TIronLabel>(1, f.Bin()->Top() + 130)},
    };
    FocusOn(f, items[gone]);
    Key(f, Qt::Key_Menu);
    QVERIFY(Keys(f).PickedUp());
    for (int i = 0; i < 10 && Keys(f).PlaceTarget() != f.Bin(); ++i)
        Key(f, Qt::Key_Tab);
    Key(f, Qt::Key_Return);
    QVERIFY(!f.Holds(items[gone]));
    QCOMPARE(Ctl(Keys(f).Focused()), items[next]);
    QVERIFY(MarkShownOn(f, items[next]));
}

void TestKeyboard::focusAfterBroom()
{
    BenchFixture f;
    ActiveWindow(f);
    f.Add<TGlassLabel>(1, 1);
    FocusOn(f, f.Items<TGlassLabel>().front());
    // Back to the broom, which clears the bench on Space.
    QToolButton *broom = f.Win().Button("CleanSB");
    for (int i = 0; i < 10 && !broom->hasFocus(); ++i)
        Key(f, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(broom->hasFocus());
    Key(f, Qt::Key_Space);
    QVERIFY(f.Items<TGlassLabel>().empty());
    QCOMPARE(Ctl(Keys(f).Focused()), nullptr); // the new bench itself
    QVERIFY(broom->hasFocus());
    // On along the strip, the clock's buttons in their order, into the new
    // bench: its bin has the focus.
    for (const char *name : {"SubstancesSB", "PauseSB", "StepSB", "SpeedSB"}) {
        Key(f, Qt::Key_Tab);
        QVERIFY2(f.Win().Button(name)->hasFocus(), name);
    }
    Key(f, Qt::Key_Tab);
    QVERIFY(f.View()->hasFocus());
    QCOMPARE(Ctl(Keys(f).Focused()), f.Bin());
    QVERIFY(MarkShownOn(f, f.Bin()));
}

void TestKeyboard::mouseHidesTheMark()
{
    BenchFixture f;
    ActiveWindow(f);
    TRuler *ruler = f.Add<TRuler>(30, 30);
    FocusOn(f, ruler);
    QVERIFY(MarkShownOn(f, ruler));
    f.Click(Qt::LeftButton, f.At(f.Bin(), 50, 60));
    QVERIFY(!MarkShownOn(f, ruler));
    QVERIFY(!MarkShownOn(f, f.Bin()));
    // The keys go on from the item pressed.
    QCOMPARE(Ctl(Keys(f).Focused()), f.Bin());
    Key(f, Qt::Key_Left);
    QVERIFY(MarkShownOn(f, f.Bin()));
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
