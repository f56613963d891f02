// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The drag protocol, the recall message and the behaviour every bench item
// shares, driven through the main window as a user's mouse would.

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/dragdrop.h"
#include "platform/touch.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"

#include <QApplication>
#include <QPointer>
#include <QPointingDevice>
#include <QTabletEvent>
#include <set>
#include <QScrollBar>
#include <QTest>

using namespace kalorix;
using namespace kalorix::test;

namespace {

const ItemClass ProbeClass{"CopperLabel", 1, Transparency::Opaque, nullptr, "Probe image not loaded",
                           /*MoveEndsOnAnyButton*/ false, /*SavesHomeOnRightPress*/ false,
                           /*AnswersRecall*/ true, /*AcceptsDrops*/ true, BinRule::Takes, "probe"};
const ItemClass DeafProbeClass{"CopperLabel", 1, Transparency::Opaque, nullptr, "Probe image not loaded",
                               false, false, /*AnswersRecall*/ false, true, BinRule::Takes, "probe"};

// A bench item that writes down what the platform tells it, and takes drops
// only when told to.
class Probe final : public BenchItem {
public:
    Probe(TScrollBox *owner, QString name, QStringList *log, const ItemClass &cls = ProbeClass)
        : BenchItem(owner, cls), FName(std::move(name)), FLog(log)
    {
    }

    bool Accepting = false;
    QPoint LastPoint;

    QString Name() const { return FName; }

    void DoDragOver(TGraphicControl *, TGraphicControl *, int X, int Y, TDragState State, bool &Accept) override
    {
        static const char *names[] = {"enter", "leave", "move"};
        FLog->append(FName + ':' + names[static_cast<int>(State)]);
        LastPoint = QPoint(X, Y);
        Accept = Accepting;
    }
    void DoDragDrop(TGraphicControl *, TGraphicControl *, int X, int Y) override
    {
        FLog->append(FName + ":drop");
        LastPoint = QPoint(X, Y);
    }
    void DoEndDrag(TGraphicControl *Sender, TGraphicControl *Target, int X, int Y) override
    {
        const auto *probe = dynamic_cast<const Probe *>(Target);
        FLog->append(FName + ":end:" + (probe ? probe->Name() : Target ? QStringLiteral("other") : QStringLiteral("none")));
        BenchItem::DoEndDrag(Sender, Target, X, Y);
    }
    void WMUser(TMessage &) override { FLog->append(FName + ":recall"); }

private:
    QString FName;
    QStringList *FLog;
};

// A probe placed on the workbench as the menu places items.
Probe *AddProbe(BenchFixture &f, const char *name, QStringList *log, int left, int top, bool accepting = false)
{
    auto *probe = new Probe(f.Box(), QString::fromLatin1(name), log);
    probe->Accepting = accepting;
    probe->SetParent(f.Box());
    probe->SetLeft(left);
    probe->SetTop(top);
    return probe;
}

// A bare control that keeps the last message it was sent.
class MessageProbe final : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TMessage Last;
    int Count = 0;

protected:
    void WndProc(TMessage &Message) override
    {
        ++Count;
        Last = Message;
        Message.Result = static_cast<std::intptr_t>(Message.Msg) + 7;
    }
};

QStringList Of(const QStringList &log, const QString &name)
{
    QStringList mine;
    for (const QString &e : log)
        if (e.startsWith(name + ':'))
            mine.append(e);
    return mine;
}

QPoint Center(const TGraphicControl *c)
{
    return QPoint(c->Width() / 2, c->Height() / 2);
}

TRect Whole(const TGraphicControl *c)
{
    return TRect{0, 0, c->Width(), c->Height()};
}

// A touch screen, as Qt's platform layer reports one.
QPointingDevice *TouchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// Fingers through Qt's touch events, at points of the window. Each event
// reports the other fingers down as held still, as a touch screen does.
class Fingers {
public:
    explicit Fingers(BenchFixture &f) : FSequence(QTest::touchEvent(f.Window(), TouchScreen(), false)) {}

    void Down(int id, QPoint p)
    {
        Others(id);
        FSequence.press(id, p).commit();
        FDown.insert(id);
    }
    void Move(int id, QPoint p)
    {
        Others(id);
        FSequence.move(id, p).commit();
    }
    void Up(int id, QPoint p)
    {
        Others(id);
        FSequence.release(id, p).commit();
        FDown.erase(id);
    }

private:
    void Others(int id)
    {
        for (int other : FDown)
            if (other != id)
                FSequence.stationary(other);
    }

    QTest::QTouchEventSequence FSequence;
    std::set<int> FDown;
};

// A pen's event as Qt hands it to the workbench, at a point of the window.
void PenEvent(BenchFixture &f, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    static QPointingDevice *pen =
        new QPointingDevice(QStringLiteral("pen"), 7, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    QWidget *viewport = f.View()->viewport();
    const QPointF local = viewport->mapFrom(&f.Win(), p);
    QTabletEvent e(type, pen, local, viewport->mapToGlobal(local), buttons ? 0.5 : 0.0, 0, 0, 0, 0, 0, Qt::NoModifier,
                   button, buttons);
    QApplication::sendEvent(viewport, &e);
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    // drag protocol
    void shortRightPressStartsNoDrag_data();
    void shortRightPressStartsNoDrag();
    void thresholdOfFivePixels_data();
    void thresholdOfFivePixels();
    void targetHearsEnterMoveLeave();
    void releaseOverTarget_data();
    void releaseOverTarget();
    void controlWithoutDragOverRefuses();
    void escapeCancelsActiveDrag();

    // recall message
    void performRunsHandlerBeforeReturning();
    void recallReachesOnlyItemsThatAnswerIt();
    void recallWithoutSavedHome_data();
    void recallWithoutSavedHome();

    // shared left-button move
    void leftMoveKeepsGrabbedPoint_data();
    void leftMoveKeepsGrabbedPoint();
    void moveEndsOnRelease_data();
    void moveEndsOnRelease();
    void leftPressBringsToFront();
    void paperGoesToBack();
    void movingBeyondEdgeGrowsScrollRange_data();
    void movingBeyondEdgeGrowsScrollRange();
    void scrollStepsAsADesktopDoes();

    // missing pictures
    void missingPicture_data();
    void missingPicture();

    // fingers and pens
    void touchOnRod_data();
    void touchOnRod();
    void tapIsOneClick();
    void secondFingerIgnored();
    void penTipIsAFinger();
    void lostTouchEndReleasesBench_data();
    void lostTouchEndReleasesBench();
    void touchOnScrolledBench_data();
    void touchOnScrolledBench();
};

void TestPlatform::cleanup()
{
    // A failed check may leave a drag behind; the next test starts clean.
    DragManager::Instance().Cancel();
}

void TestPlatform::shortRightPressStartsNoDrag_data()
{
    QTest::addColumn<QPoint>("by");

    QTest::newRow("no movement") << QPoint(0, 0);
    QTest::newRow("4 px right") << QPoint(4, 0);
    QTest::newRow("4 px up") << QPoint(0, -4);
    QTest::newRow("4 px diagonally") << QPoint(4, 4);
}

void TestPlatform::shortRightPressStartsNoDrag()
{
    QFETCH(QPoint, by);
    QStringList log; // outlives the items that write to it
    BenchFixture f;
    auto *source = AddProbe(f, "S", &log, 100, 100);
    // A willing target right beside, within reach of the 4 pixels.
    AddProbe(f, "T", &log, source->Left() + source->Width(), 100, true);

    const QPoint from = f.At(source, source->Width() - 2, 10);
    f.Press(Qt::RightButton, from);
    QCOMPARE(source->FocusRects(), std::vector<TRect>{Whole(source)});
    f.Move(from + by);
    QVERIFY(!DragManager::Instance().Active());
    f.Release(Qt::RightButton, from + by);

    QCOMPARE(log, QStringList{"S:end:none"});
    QVERIFY(source->FocusRects().empty());
    QVERIFY(DragManager::Instance().Source() == nullptr);
    QCOMPARE(source->Left(), 100);
    QCOMPARE(source->Top(), 100);
}

void TestPlatform::thresholdOfFivePixels_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<bool>("active");

    QTest::newRow("4 right") << QPoint(4, 0) << false;
    QTest::newRow("5 right") << QPoint(5, 0) << true;
    QTest::newRow("4 left") << QPoint(-4, 0) << false;
    QTest::newRow("5 left") << QPoint(-5, 0) << true;
    QTest::newRow("4 down") << QPoint(0, 4) << false;
    QTest::newRow("5 down") << QPoint(0, 5) << true;
    QTest::newRow("5 up") << QPoint(0, -5) << true;
    QTest::newRow("4 both ways") << QPoint(4, -4) << false;
}

void TestPlatform::thresholdOfFivePixels()
{
    QFETCH(QPoint, by);
    QFETCH(bool, active);
    BenchFixture f;
    auto *label = f.Add<TCopperLabel>(200, 100);

    const QPoint from = f.At(label, Center(label));
    f.Press(Qt::RightButton, from);
    QVERIFY(label->Dragging());
    QVERIFY(!DragManager::Instance().Active());
    f.Move(from + by);
    QCOMPARE(DragManager::Instance().Active(), active);
    f.Release(Qt::RightButton, from + by);

    // Over itself or the bare bench: nothing takes it, nothing moves.
    QVERIFY(!label->Dragging());
    QVERIFY(label->FocusRects().empty());
    QCOMPARE(label->Left(), 200);
    QCOMPARE(label->Top(), 100);
}

void TestPlatform::targetHearsEnterMoveLeave()
{
    QStringList log; // outlives the items that write to it
    BenchFixture f;
    auto *source = AddProbe(f, "S", &log, 20, 20);
    auto *target = AddProbe(f, "T", &log, 200, 20, true);

    const QPoint from = f.At(source, Center(source));
    f.Press(Qt::RightButton, from);
    f.Move(from + QPoint(0, 40)); // active, over the bare bench
    QVERIFY(DragManager::Instance().Active());
    QVERIFY(Of(log, "T").isEmpty());

    f.Move(f.At(target, 5, 5));
    QCOMPARE(Of(log, "T"), QStringList{"T:enter"});
    QCOMPARE(target->LastPoint, QPoint(5, 5));
    f.Move(f.At(target, 10, 8));
    f.Move(f.At(target, 20, 12));
    QCOMPARE(Of(log, "T"), (QStringList{"T:enter", "T:move", "T:move"}));
    QCOMPARE(target->LastPoint, QPoint(20, 12)); // in the target's own coordinates

    const QPoint bare = f.At(target, 20, 60);
    f.Move(bare);
    QCOMPARE(Of(log, "T"), (QStringList{"T:enter", "T:move", "T:move", "T:leave"}));

    log.clear();
    f.Release(Qt::RightButton, bare);
    QCOMPARE(log, QStringList{"S:end:none"});
    QCOMPARE(source->Left(), 20);
    QCOMPARE(source->Top(), 20);
    QVERIFY(source->FocusRects().empty());
}

void TestPlatform::releaseOverTarget_data()
{
    QTest::addColumn<bool>("accepting");

    QTest::newRow("target accepts") << true;
    QTest::newRow("target refuses") << false;
}

void TestPlatform::releaseOverTarget()
{
    QFETCH(bool, accepting);
    QStringList log; // outlives the items that write to it
    BenchFixture f;
    auto *source = AddProbe(f, "S", &log, 20, 20);
    auto *target = AddProbe(f, "T", &log, 200, 150, accepting);

    const QPoint from = f.At(source, Center(source));
    f.Press(Qt::RightButton, from);
    f.Move(from + QPoint(0, 40));
    f.Move(f.At(target, 5, 5));
    f.Move(f.At(target, 12, 6));
    log.clear();
    f.Release(Qt::RightButton, f.At(target, 12, 6));

    // Asked once more, with leaving; the drop only when it says yes.
    if (accepting) {
        QCOMPARE(log, (QStringList{"T:leave", "T:drop", "S:end:T"}));
        QCOMPARE(target->LastPoint, QPoint(12, 6));
    } else {
        QCOMPARE(log, (QStringList{"T:leave", "S:end:none"}));
    }
    // The drag moves nothing by itself.
    QCOMPARE(source->Left(), 20);
    QCOMPARE(source->Top(), 20);
    QCOMPARE(target->Left(), 200);
    QVERIFY(source->FocusRects().empty());
    QVERIFY(!DragManager::Instance().Source());
}

void TestPlatform::controlWithoutDragOverRefuses()
{
    QStringList log; // outlives the items that write to it
    BenchFixture f;
    auto *source = AddProbe(f, "S", &log, 20, 20);
    auto *plain = new TGraphicControl(f.Box());
    plain->SetParent(f.Box());
    plain->SetLeft(200);
    plain->SetTop(100);
    plain->SetWidth(50);
    plain->SetHeight(50);
    bool dropped = false;
    plain->OnDragDrop = [&](TGraphicControl *, TGraphicControl *, int, int) { dropped = true; };

    f.RightDragOnto(source, Center(source), plain, QPoint(25, 25));

    QCOMPARE(log, QStringList{"S:end:none"});
    QVERIFY(!dropped);
}

void TestPlatform::escapeCancelsActiveDrag()
{
    QStringList log; // outlives the items that write to it
    BenchFixture f;
    auto *source = AddProbe(f, "S", &log, 20, 20);
    auto *target = AddProbe(f, "T", &log, 200, 150, true);

    const QPoint from = f.At(source, Center(source));
    f.Press(Qt::RightButton, from);
    f.Move(f.At(target, 5, 5));
    f.Move(f.At(target, 10, 10));
    log.clear();
    f.KeyEscape();

    QCOMPARE(log, (QStringList{"T:leave", "S:end:none"}));
    QVERIFY(!DragManager::Instance().Source());
    QVERIFY(source->FocusRects().empty());

    // The release that follows is an ordinary one: no drop, no second end.
    f.Release(Qt::RightButton, f.At(target, 10, 10));
    QCOMPARE(log, (QStringList{"T:leave", "S:end:none"}));
    QCOMPARE(source->Left(), 20);
}

void TestPlatform::performRunsHandlerBeforeReturning()
{
    BenchFixture f;
    auto *c = new MessageProbe(f.Box());
    c->SetParent(f.Box());

    const std::intptr_t result = c->Perform(WM_USER, 3, 4);
    QCOMPARE(c->Count, 1);
    QCOMPARE(c->Last.Msg, WM_USER);
    QCOMPARE(c->Last.WParam, std::intptr_t(3));
    QCOMPARE(c->Last.LParam, std::intptr_t(4));
    QCOMPARE(result, std::intptr_t(WM_USER + 7)); // what the handler left in the message
}

void TestPlatform::recallReachesOnlyItemsThatAnswerIt()
{
    QStringList log; // outlives the items that write to it
    BenchFixture f;
    auto *answering = new Probe(f.Box(), "A", &log);
    answering->SetParent(f.Box());
    auto *deaf = new Probe(f.Box(), "D", &log, DeafProbeClass);
    deaf->SetParent(f.Box());

    answering->Perform(WM_USER, 0, 0);
    QCOMPARE(log, QStringList{"A:recall"}); // already there: sent, not posted
    answering->Perform(WM_USER + 1, 0, 0);
    deaf->Perform(WM_USER, 0, 0);
    f.Settle();
    QCOMPARE(log, QStringList{"A:recall"});
}

void TestPlatform::recallWithoutSavedHome_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("goesHome");

    QTest::newRow("paper") << "paper" << true;
    QTest::newRow("bunsen") << "bunsen" << true;
    QTest::newRow("ruler") << "ruler" << true;
    QTest::newRow("copper rod") << "copper" << true;
    QTest::newRow("zinc rod") << "zinc" << true;
    QTest::newRow("stopwatch") << "smallclock" << false;
    QTest::newRow("copper label") << "copperlabel" << false;
    QTest::newRow("zinc label") << "zinclabel" << false;
}

void TestPlatform::recallWithoutSavedHome()
{
    QFETCH(QString, kind);
    QFETCH(bool, goesHome);
    BenchFixture f;
    BenchItem *item = Create(f, kind, 150, 60);

    item->Perform(WM_USER, 0, 0);

    if (goesHome) {
        QCOMPARE(item->Left(), 0);
        QCOMPARE(item->Top(), 0);
    } else {
        QCOMPARE(item->Left(), 150);
        QCOMPARE(item->Top(), 60);
    }
}

void TestPlatform::leftMoveKeepsGrabbedPoint_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPoint>("grab");

    QTest::newRow("label") << "copperlabel" << QPoint(10, 5);
    QTest::newRow("ruler") << "ruler" << QPoint(15, 100);
    QTest::newRow("rod") << "iron" << QPoint(5, 30);
    QTest::newRow("burner off its switch") << "bunsen" << QPoint(18, 40);
    QTest::newRow("stopwatch off its button") << "smallclock" << QPoint(5, 20);
    QTest::newRow("paper") << "paper" << QPoint(140, 70);
}

void TestPlatform::leftMoveKeepsGrabbedPoint()
{
    QFETCH(QString, kind);
    QFETCH(QPoint, grab);
    BenchFixture f;
    BenchItem *item = Create(f, kind, 100, 20);

    QPoint pointer = f.At(item, grab);
    f.Press(Qt::LeftButton, pointer);
    for (const QPoint step : {QPoint(7, 3), QPoint(-20, 15), QPoint(33, 41)}) {
        pointer += step;
        f.Move(pointer);
        QCOMPARE(f.At(item, grab), pointer);
    }
    // Released straight at the workbench, so that no pointer movement comes
    // first: the release alone makes the final step. The window then hears
    // of the release too, and the move is over by then.
    pointer += QPoint(4, -6);
    ReleaseAway(f, item, pointer);
    QCOMPARE(f.At(item, grab), pointer);
    QCOMPARE(item->Left(), 100 + 7 - 20 + 33 + 4);
    QCOMPARE(item->Top(), 20 + 3 + 15 + 41 - 6);
    QVERIFY(!item->FDragging);

    // Over: the pointer moves alone.
    f.Move(pointer + QPoint(10, 10));
    QCOMPARE(f.At(item, grab), pointer);
}

void TestPlatform::moveEndsOnRelease_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("ends");

    QTest::newRow("label, left") << "copperlabel" << int(Qt::LeftButton) << true;
    QTest::newRow("label, middle") << "copperlabel" << int(Qt::MiddleButton) << false;
    QTest::newRow("ruler, middle") << "ruler" << int(Qt::MiddleButton) << false;
    QTest::newRow("rod, middle") << "copper" << int(Qt::MiddleButton) << false;
    QTest::newRow("paper, middle") << "paper" << int(Qt::MiddleButton) << false;
    QTest::newRow("stopwatch, middle") << "smallclock" << int(Qt::MiddleButton) << true;
    QTest::newRow("burner, middle") << "bunsen" << int(Qt::MiddleButton) << true;
    QTest::newRow("bin, middle") << "wastebox" << int(Qt::MiddleButton) << true;
}

void TestPlatform::moveEndsOnRelease()
{
    QFETCH(QString, kind);
    QFETCH(int, button);
    QFETCH(bool, ends);
    const auto other = static_cast<Qt::MouseButton>(button);
    BenchFixture f;
    BenchItem *item = Create(f, kind, 60, 20);
    const QPoint grab(4, 8);

    const QPoint start = f.At(item, grab);
    f.Press(Qt::LeftButton, start);
    f.Move(start + QPoint(20, 10));
    const QPoint release = start + QPoint(30, 16);
    if (other != Qt::LeftButton)
        f.Press(other, start + QPoint(20, 10));
    f.Release(other, release);

    // The pointer reached the release point before the button came up.
    QCOMPARE(f.At(item, grab), release);
    QCOMPARE(item->FDragging, !ends);

    // Whatever is still held, the pointer now moves on.
    const QPoint later = start + QPoint(50, 40);
    f.Move(later);
    QCOMPARE(f.At(item, grab), ends ? release : later);
    if (other != Qt::LeftButton)
        f.Release(Qt::LeftButton, later);
    QVERIFY(!item->FDragging);
}

void TestPlatform::leftPressBringsToFront()
{
    BenchFixture f;
    auto *older = f.Add<TCopperLabel>(100, 100);
    auto *newer = f.Add<TIronLabel>(120, 110);
    const QPoint overlap(130, 115);
    QCOMPARE(f.ShownAt(overlap), Ctl(newer));

    f.Click(Qt::LeftButton, f.At(older, 2, 2));
    QCOMPARE(f.ShownAt(overlap), Ctl(older));
    QCOMPARE(older->Left(), 100); // a click is no move

    f.Click(Qt::LeftButton, f.At(newer, 40, 20));
    QCOMPARE(f.ShownAt(overlap), Ctl(newer));
}

void TestPlatform::paperGoesToBack()
{
    BenchFixture f;
    auto *label = f.Add<TCopperLabel>(60, 60);
    auto *rod = f.Add<TCopper>(240, 10);
    auto *paper = f.Add<TPaper>(1, 1);
    QCOMPARE(f.ShownAt(QPoint(70, 70)), Ctl(paper));
    QCOMPARE(f.ShownAt(QPoint(245, 50)), Ctl(paper));

    f.Click(Qt::LeftButton, f.At(paper, 150, 120));

    QCOMPARE(f.ShownAt(QPoint(70, 70)), Ctl(label));
    QCOMPARE(f.ShownAt(QPoint(245, 50)), Ctl(rod));
    // Beneath every other item, the bin included.
    QCOMPARE(f.Box()->ZOrder().front(), Ctl(paper));
}

void TestPlatform::movingBeyondEdgeGrowsScrollRange_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<bool>("horizontal");

    QTest::newRow("past the right edge") << QPoint(420, 0) << true;
    QTest::newRow("past the bottom edge") << QPoint(0, 300) << false;
}

void TestPlatform::movingBeyondEdgeGrowsScrollRange()
{
    QFETCH(QPoint, by);
    QFETCH(bool, horizontal);
    BenchFixture f;
    QScrollBar *bar = horizontal ? f.View()->horizontalScrollBar() : f.View()->verticalScrollBar();
    QCOMPARE(bar->maximum(), 0);
    auto *label = f.Add<TCopperLabel>(100, 20);

    f.Drag(Qt::LeftButton, f.At(label, 5, 5), f.At(label, 5, 5) + by);
    f.Settle();

    QCOMPARE(label->Left(), 100 + by.x());
    QCOMPARE(label->Top(), 20 + by.y());
    const int overhang = horizontal ? label->Left() + label->Width() - f.View()->viewport()->width()
                                    : label->Top() + label->Height() - f.View()->viewport()->height();
    QVERIFY2(overhang > 0, "the label should lie beyond the edge");
    QCOMPARE(bar->maximum(), overhang);

    // Back inside: the range shrinks again.
    f.Drag(Qt::LeftButton, f.At(label, 5, 5), f.At(label, 5, 5) - by);
    f.Settle();
    QCOMPARE(bar->maximum(), 0);
}

// An arrow of the scroll bar moves the bench by 20 pixels, a notch of the
// wheel by three such steps: a pupil reaches a far corner in a few clicks.
void TestPlatform::scrollStepsAsADesktopDoes()
{
    BenchFixture f;
    auto *label = f.Add<TCopperLabel>(100, 1000);
    f.Settle();
    QScrollBar *bar = f.View()->verticalScrollBar();
    QVERIFY(bar->maximum() > 200);

    f.ClickScrollBar(Qt::Vertical, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(f.View()->ScrollOffset(), QPoint(0, 20));
    f.Wheel(f.AtBench(200, 100), 1);
    QCOMPARE(f.View()->ScrollOffset(), QPoint(0, 80));
    // The items stay where they are on the bench; the view moved.
    QCOMPARE(label->Top(), 1000);
}

void TestPlatform::missingPicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("waste bin") << "wastebox" << "WasteBox image not loaded";
    QTest::newRow("paper") << "paper" << "Paper image not loaded";
    QTest::newRow("bunsen") << "bunsen" << "Bunsen image not loaded";
    QTest::newRow("stopwatch") << "smallclock" << "SmallClock image not loaded";
    QTest::newRow("ruler") << "ruler" << "Ruler image not loaded";
    QTest::newRow("copper label") << "copperlabel" << "CopperLabel image not loaded";
    QTest::newRow("iron label") << "ironlabel" << "IronLabel image not loaded";
    QTest::newRow("glass label") << "glasslabel" << "GlassLabel image not loaded";
    QTest::newRow("aluminium label") << "aluminiumlabel" << "AluminiumLabel image not loaded";
    QTest::newRow("carbon label") << "carbonlabel" << "CarbonLabel image not loaded";
    QTest::newRow("zinc label") << "zinclabel" << "ZincLabel image not loaded";
    QTest::newRow("copper rod") << "copper" << "Copper image not loaded";
    QTest::newRow("iron rod") << "iron" << "Iron image not loaded";
    QTest::newRow("glass rod") << "glass" << "Glass image not loaded";
    QTest::newRow("aluminium rod") << "aluminium" << "Aluminium image not loaded";
    QTest::newRow("carbon rod") << "carbon" << "Carbon image not loaded";
    QTest::newRow("zinc rod") << "zinc" << "Zinc image not loaded";
}

void TestPlatform::missingPicture()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    QVERIFY(bin);
    TBitmap::SetUnavailableForTesting({"*"});

    BenchItem *item = Create(f, kind, 100, 60);

    QCOMPARE(f.Messages, QStringList{message});
    QVERIFY(!item->FBitmap);
    QCOMPARE(item->Width(), 64);
    QCOMPARE(item->Height(), 64);
    // The plain rectangle: black outline, white inside.
    QCOMPARE(f.ShownPixel(item, 0, 0), clBlack);
    QCOMPARE(f.ShownPixel(item, 63, 63), clBlack);
    QCOMPARE(f.ShownPixel(item, 32, 32), clWhite);

    // Still moved with the left button...
    f.Drag(Qt::LeftButton, f.At(item, 32, 32), f.At(item, 32, 32) + QPoint(40, 30));
    QCOMPARE(item->Left(), 140);
    QCOMPARE(item->Top(), 90);

    // ...and deleted on the bin, without a further word.
    if (kind != "wastebox") {
        f.RightDragOnto(item, QPoint(32, 32), bin, Center(bin));
        f.Settle();
        QVERIFY(!f.Holds(item));
        QCOMPARE(f.Box()->Components().size(), size_t(1));
        QCOMPARE(f.Bin(), bin);
    }
    QCOMPARE(f.Messages, QStringList{message});
}


void TestPlatform::touchOnRod_data()
{
    QTest::addColumn<int>("hold");
    QTest::addColumn<bool>("docked");

    QTest::newRow("moved at once: a left move") << 0 << false;
    QTest::newRow("moved before half a second: a left move") << TTouchInput::HoldMs - 1 << false;
    QTest::newRow("held half a second: a right drag, docked") << TTouchInput::HoldMs << true;
}

void TestPlatform::touchOnRod()
{
    QFETCH(int, hold);
    QFETCH(bool, docked);
    BenchFixture f;
    Fingers fingers(f);
    auto *paper = f.Add<TPaper>(100, 50);
    auto *rod = f.Add<TCopper>(1, 1);
    const QPoint from = f.At(rod, 5, 30), to = f.At(paper, 10, 70);

    fingers.Down(1, from);
    f.Advance(hold);
    // Picked up as soon as the hold is recognised, before any move.
    QCOMPARE(rod->FocusRects().size(), docked ? 1u : 0u);
    for (int i = 1; i <= 4; ++i)
        fingers.Move(1, from + (to - from) * i / 4);
    fingers.Up(1, to);

    QCOMPARE(rod->FPaper == paper, docked);
    // Docked: in slot 1, 24 right of the paper and 4 above it; moved: by
    // the finger's way, (104, 89).
    QCOMPARE(Place(rod), docked ? QPoint(124, 46) : QPoint(105, 90));
    QVERIFY(rod->FocusRects().empty());
    QVERIFY(f.Box()->MouseCapture() == nullptr);
    QVERIFY(DragManager::Instance().Source() == nullptr);
}

void TestPlatform::tapIsOneClick()
{
    BenchFixture f;
    Fingers fingers(f);
    auto *burner = f.Add<TBunsen>(200, 100);
    const QPoint at = f.At(burner, 12, 110);
    // Qt's mouse events made of a touch would switch it a second time.
    fingers.Down(1, at);
    fingers.Up(1, at + QPoint(3, -2));
    f.Settle();
    QVERIFY(burner->FLit);
    fingers.Down(1, at);
    fingers.Up(1, at);
    f.Settle();
    QVERIFY(!burner->FLit);
    QCOMPARE(Place(burner), QPoint(200, 100));
    // The mouse is heard as before once the finger is up.
    f.Click(Qt::LeftButton, at);
    QVERIFY(burner->FLit);
}

void TestPlatform::secondFingerIgnored()
{
    BenchFixture f;
    Fingers fingers(f);
    auto *paper = f.Add<TPaper>(100, 50);
    auto *burner = f.Add<TBunsen>(300, 10);
    auto *rod = f.Add<TCopper>(1, 1);

    fingers.Down(1, f.At(rod, 5, 30));
    f.Advance(TTouchInput::HoldMs);
    fingers.Move(1, f.At(rod, 25, 40));
    QVERIFY(DragManager::Instance().Active());
    // A second finger taps the burner's switch, then holds and moves the
    // paper, and lifts: nothing of it reaches the workbench.
    fingers.Down(2, f.At(burner, 12, 110));
    fingers.Up(2, f.At(burner, 12, 110));
    fingers.Down(2, f.At(paper, 200, 100));
    f.Advance(TTouchInput::HoldMs);
    fingers.Move(2, f.At(paper, 150, 60));
    fingers.Move(2, f.At(paper, 100, 20));
    fingers.Up(2, f.At(paper, 100, 20));
    QVERIFY(DragManager::Instance().Active());
    QVERIFY(!burner->FLit);
    QCOMPARE(Place(paper), QPoint(100, 50));
    QCOMPARE(Place(burner), QPoint(300, 10));

    fingers.Move(1, f.At(paper, 10, 70));
    fingers.Up(1, f.At(paper, 10, 70));
    QVERIFY(rod->FPaper == paper);
    QCOMPARE(Place(rod), QPoint(124, 46));
}

void TestPlatform::penTipIsAFinger()
{
    BenchFixture f;
    auto *paper = f.Add<TPaper>(100, 50);
    auto *rod = f.Add<TCopper>(1, 1);

    // The tip moved at once moves the rod.
    QPoint from = f.At(rod, 5, 30);
    PenEvent(f, QEvent::TabletPress, from, Qt::LeftButton, Qt::LeftButton);
    PenEvent(f, QEvent::TabletMove, from + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    PenEvent(f, QEvent::TabletRelease, from + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(Place(rod), QPoint(21, 1));

    // Held still, it picks the rod up for a drag into slot 1.
    from = f.At(rod, 5, 30);
    const QPoint to = f.At(paper, 10, 70);
    PenEvent(f, QEvent::TabletPress, from, Qt::LeftButton, Qt::LeftButton);
    f.Advance(TTouchInput::HoldMs);
    QCOMPARE(rod->FocusRects().size(), 1u);
    PenEvent(f, QEvent::TabletMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    PenEvent(f, QEvent::TabletMove, to, Qt::NoButton, Qt::LeftButton);
    PenEvent(f, QEvent::TabletRelease, to, Qt::LeftButton, Qt::NoButton);
    QVERIFY(rod->FPaper == paper);
    QCOMPARE(Place(rod), QPoint(124, 46));
    QVERIFY(f.Box()->MouseCapture() == nullptr);
}

void TestPlatform::lostTouchEndReleasesBench_data()
{
    QTest::addColumn<QString>("loss");

    QTest::newRow("a new first touch") << "touch";
    // As when another program takes the focus.
    QTest::newRow("the window deactivated") << "window";
}

void TestPlatform::lostTouchEndReleasesBench()
{
    QFETCH(QString, loss);
    BenchFixture f;
    auto *label = f.Add<TCopperLabel>(100, 100);
    auto *burner = f.Add<TBunsen>(300, 10);
    const QPoint switchAt = f.At(burner, 12, 110);
    {
        // A finger moves the label; its end never reaches the program.
        Fingers lost(f);
        const QPoint from = f.At(label, 5, 5);
        lost.Down(1, from);
        lost.Move(1, from + QPoint(20, 0));
    }
    QCOMPARE(Place(label), QPoint(120, 100));
    f.Click(Qt::LeftButton, switchAt);
    QVERIFY(!burner->FLit); // the bench waits for that finger

    if (loss == "touch") {
        Fingers next(f);
        next.Down(2, switchAt);
        next.Up(2, switchAt);
    } else {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&f.Win(), &deactivate);
    }
    f.Settle();
    if (loss != "touch")
        f.Click(Qt::LeftButton, switchAt);
    QVERIFY(burner->FLit);
    // The move ended where the finger last was.
    QCOMPARE(Place(label), QPoint(120, 100));
    QVERIFY(f.Box()->MouseCapture() == nullptr);
    f.Click(Qt::LeftButton, switchAt);
    QVERIFY(!burner->FLit);
}

void TestPlatform::touchOnScrolledBench_data()
{
    QTest::addColumn<bool>("pen");

    QTest::newRow("finger") << false;
    QTest::newRow("pen") << true;
}

void TestPlatform::touchOnScrolledBench()
{
    QFETCH(bool, pen);
    BenchFixture f;
    auto *label = f.Add<TCopperLabel>(700, 500);
    f.Add<TIronLabel>(1500, 1000); // the bench reaches far beyond the view
    f.View()->horizontalScrollBar()->setValue(400);
    f.View()->verticalScrollBar()->setValue(300);
    f.Settle();
    QCOMPARE(f.View()->ScrollOffset(), QPoint(400, 300));

    // The label shows 300 right of and 200 below the view's corner; a touch
    // there is on the label only where the scroll offset is added.
    const QPoint from = f.At(label, 5, 5), to = from + QPoint(20, 10);
    if (pen) {
        PenEvent(f, QEvent::TabletPress, from, Qt::LeftButton, Qt::LeftButton);
        PenEvent(f, QEvent::TabletMove, to, Qt::NoButton, Qt::LeftButton);
        PenEvent(f, QEvent::TabletRelease, to, Qt::LeftButton, Qt::NoButton);
    } else {
        Fingers fingers(f);
        fingers.Down(1, from);
        fingers.Move(1, to);
        fingers.Up(1, to);
    }
    QCOMPARE(Place(label), QPoint(720, 510));
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
