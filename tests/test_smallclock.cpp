// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The stopwatch: its three states and their button colours, the display
// driven by virtual time, the button's edges, moving, the cursor, dragging
// and deletion on the bin, and running without a timer.

#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "platform/bitmap.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/screen.h"

#include <QtTest>
#include <memory>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// The top byte of a QRgb is alpha. These constants are fully opaque, so a pixel equals one of them
// only if its alpha is 0xFF too.
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb Aqua = 0xFF00FFFFu;
constexpr QRgb Green = 0xFF00FF00u;
constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Yellow = 0xFFFFFF00u;
constexpr QRgb White = 0xFFFFFFFFu;

// Well inside the round button, on its colour in every frame.
const QPoint ButtonCentre(19, 31);
// On the face, left of the display and off the button.
const QPoint FacePoint(5, 20);

// 24 * 60 * 60 * 1000, for turning a time counted in days into milliseconds.
constexpr double MsPerDay = 86400000.0;

double ElapsedMs(const TSmallClock *c)
{
    // FElapsed holds a fraction of a day, so one second is 1/86400. The product may be off by a
    // rounding error, which QCOMPARE tolerates for doubles.
    return c->FElapsed * MsPerDay;
}

} // namespace

// Drives the stopwatch through a real bench window: mouse events go in at window points, and the
// results are read back from its fields, its pixels and the number of live timers. Time moves by
// the fixture's Advance, so the runs need no real waiting. Functions ending in _data supply the
// rows for the test of the same name, and Qt Test calls init and cleanup around each row.
class TestSmallClock : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BenchFixture> fx;

    // The display rectangle (7, 10)-(32, 23) as the window shows it.
    QImage Display(const TSmallClock *c)
    {
        // The grabbed image may have more pixels than the window has logical units, so the origin
        // is scaled by the device pixel ratio before cutting.
        const QImage shot = fx->Grab();
        const QPoint origin = fx->At(c, 7, 10) * shot.devicePixelRatio();
        // 25 by 13 is the rectangle's size, 32 - 7 and 23 - 10. One fixed format lets two displays
        // be compared with == on colour, whatever format the grab came in.
        return shot.copy(QRect(origin, QSize(25, 13))).convertToFormat(QImage::Format_RGB32);
    }

    QRgb ButtonColour(const TSmallClock *c) { return fx->ShownPixel(c, ButtonCentre.x(), ButtonCentre.y()); }

    // The point is mapped through the stopwatch's place at the time of the call, so this also
    // works after it was moved.
    void ClickButton(const TSmallClock *c) { fx->Click(Qt::LeftButton, fx->At(c, ButtonCentre)); }

    // The whole stopwatch as the window shows it.
    QImage Shown(const TSmallClock *c) { return fx->ShownBench().copy(c->Left(), c->Top(), 40, 40); }

    // Whether the stopwatch shows frame `frame` with `text` on its display.
    bool Shows(const TSmallClock *c, int frame, const QString &text)
    {
        // The tests use frame 1 for ready (green), 2 for running (red) and 3 for stopped (yellow).
        const QImage shown = Shown(c), expected = StopwatchLook(frame, text);
        if (shown == expected)
            return true;
        // The caller's QVERIFY would report no more than a false result, so the differing pixels
        // are logged here.
        qWarning("frame %d, \"%s\": %s", frame, qPrintable(text), qPrintable(Differences(shown, expected)));
        return false;
    }

private slots:
    // A new bench for each test row, so neither stopwatches nor messages carry over from the row
    // before.
    void init() { fx = std::make_unique<BenchFixture>(); }
    // Destroys the old bench before the next init builds one. Without this the assignment in init
    // would construct the new bench while the old one still exists.
    void cleanup() { fx.reset(); }

    void menuCreatesReadyStopwatch()
    {
        fx->Action("CMClock")->trigger();
        const auto clocks = fx->Items<TSmallClock>();
        // A failed QCOMPARE returns from the test, so front() is not reached on an empty list.
        QCOMPARE(clocks.size(), size_t(1));
        TSmallClock *c = clocks.front();
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(1, 1));
        QCOMPARE(QSize(c->Width(), c->Height()), QSize(40, 40));
        // The three flags describe one state, so the tests check that one is set and also that the
        // other two are clear.
        QVERIFY(c->FReady && !c->FRunning && !c->FStopped);
        QVERIFY(c->Hint().empty());
        QVERIFY(fx->HintAt(c, QPoint(20, 20)).isEmpty());
        QCOMPARE(ButtonColour(c), Green);
        QVERIFY(fx->Messages.isEmpty());

        // The time is written black on aqua, and something is written.
        const QImage d = Display(c);
        int black = 0;
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x) {
                // Alpha is forced to opaque so that the comparison rests on the colour alone.
                const QRgb p = d.pixel(x, y) | 0xFF000000u;
                QVERIFY2(p == Black || p == Aqua, qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                                                 .arg(x + 7).arg(y + 10).arg(p, 8, 16)));
                black += p == Black;
            }
        // A display of plain aqua would pass the loop above; the count makes sure that digits are
        // there.
        QVERIFY(black > 10);
    }

    void firstClickRunsFromZero()
    {
        TSmallClock *c = fx->Add<TSmallClock>(30, 30);
        const QImage zero = Display(c);
        // The tests compare timer counts with a count taken beforehand, so timers owned by
        // something else do not matter.
        const int timers = Timers::Count();

        ClickButton(c);
        QVERIFY(c->FRunning && !c->FReady && !c->FStopped);
        QCOMPARE(ButtonColour(c), Red);
        // Starting changes the button but not the time shown, which is still 00:00.
        QCOMPARE(Display(c), zero);
        QCOMPARE(Timers::Count(), timers + 1);

        // Whole seconds only: still 00:00 just before the first second.
        fx->Advance(999);
        QCOMPARE(Display(c), zero);
        fx->Advance(1);
        const QImage oneSecond = Display(c);
        QVERIFY(oneSecond != zero);

        // The run is already 1000 ms old, so this brings it to 75000 ms, shown as 01:15.
        fx->Advance(74000);
        QCOMPARE(ElapsedMs(c), 75000.0);
        QCOMPARE(FormatMinutesSeconds(c->FElapsed), QStringLiteral("01:15"));
        const QImage at75 = Display(c);
        QVERIFY(at75 != zero);
        QVERIFY(at75 != oneSecond);
        // At 75900 ms the display must still read 01:15; the further 100 ms complete second 76 and
        // change it.
        fx->Advance(900);
        QCOMPARE(Display(c), at75);
        fx->Advance(100);
        QVERIFY(Display(c) != at75);
        QCOMPARE(ButtonColour(c), Red);
    }

    // The display read against the time written in the stopwatch's font:
    // green and 00:00 when new; red with the running time in whole seconds;
    // yellow with the same time once stopped; green and 00:00 again after
    // the next click.
    void displayReadsTheTime_data()
    {
        // The running time in milliseconds; the second column is what the display must read then,
        // in minutes and seconds. For example 469 s is 7 * 60 + 49, so 07:49.
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("shown");
        // Every digit comes up; hours are left out as the text's own test
        // and hoursAreDropped show.
        QTest::newRow("at the start") << 0 << "00:00";
        QTest::newRow("0.999 s") << 999 << "00:00";
        QTest::newRow("1 s") << 1000 << "00:01";
        QTest::newRow("75 s") << 75000 << "01:15";
        QTest::newRow("118 s") << 118000 << "01:58";
        QTest::newRow("156 s") << 156000 << "02:36";
        QTest::newRow("469 s") << 469000 << "07:49";
    }

    void displayReadsTheTime()
    {
        QFETCH(int, ms);
        QFETCH(QString, shown);
        TSmallClock *c = fx->Add<TSmallClock>(30, 30);
        QVERIFY(Shows(c, 1, QStringLiteral("00:00")));
        ClickButton(c);
        fx->Advance(ms);
        QVERIFY(Shows(c, 2, shown));
        ClickButton(c);
        QVERIFY(Shows(c, 3, shown));
        // Time goes on after the stop, but the yellow display must not follow it.
        fx->Advance(5000);
        QVERIFY(Shows(c, 3, shown));
        ClickButton(c);
        QVERIFY(Shows(c, 1, QStringLiteral("00:00")));
    }

    void hoursAreDropped()
    {
        // One stopwatch runs an hour longer than the other: both read 01:05.
        TSmallClock *longRun = fx->Add<TSmallClock>(30, 30);
        TSmallClock *shortRun = fx->Add<TSmallClock>(120, 30);
        ClickButton(longRun);
        // The first stopwatch gets a lead of 3600 s before the second starts. After 65 s more they
        // stand at 3665 s and 65 s, and taking whole hours off leaves 01:05 for both.
        fx->Advance(3600000);
        ClickButton(shortRun);
        fx->Advance(65000);
        QCOMPARE(ElapsedMs(longRun), 3665000.0);
        QCOMPARE(ElapsedMs(shortRun), 65000.0);
        const QImage at65 = Display(shortRun);
        QCOMPARE(Display(longRun), at65);

        // One more second must change both displays alike, which rules out that they matched
        // because they stood still.
        fx->Advance(1000);
        QCOMPARE(Display(longRun), Display(shortRun));
        QVERIFY(Display(shortRun) != at65);
    }

    void stopKeepsValueAndNextClickResets()
    {
        TSmallClock *c = fx->Add<TSmallClock>(30, 30);
        const QImage zero = Display(c);
        const int timers = Timers::Count();
        ClickButton(c);
        // The extra 50 ms show that stopping takes no new reading: the value kept is 75000 ms, not
        // 75050.
        fx->Advance(75050);
        const QImage at75 = Display(c);

        ClickButton(c);
        QVERIFY(c->FStopped && !c->FRunning && !c->FReady);
        QCOMPARE(ButtonColour(c), Yellow);
        // Stopping gives the timer back at once, without waiting for the reset.
        QCOMPARE(Timers::Count(), timers);
        QCOMPARE(ElapsedMs(c), 75000.0);
        QCOMPARE(Display(c), at75);
        fx->Advance(10000);
        QCOMPARE(Display(c), at75);
        QCOMPARE(ElapsedMs(c), 75000.0);

        ClickButton(c);
        QVERIFY(c->FReady && !c->FRunning && !c->FStopped);
        QCOMPARE(ButtonColour(c), Green);
        QCOMPARE(Display(c), zero);
        // With zero as the expected value QCOMPARE leaves no tolerance, so the reset must store
        // exactly 0.0.
        QCOMPARE(c->FElapsed, 0.0);
        QCOMPARE(Timers::Count(), timers);

        // A new run counts from its own start, not on from the old result.
        ClickButton(c);
        fx->Advance(2000);
        QCOMPARE(ElapsedMs(c), 2000.0);
        QCOMPARE(ButtonColour(c), Red);
    }

    void formatMinutesSeconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("shown");
        // The time is rounded to whole milliseconds first and then cut to whole seconds. 59.9994 s
        // becomes 59999 ms and reads 00:59, while 59.9996 s becomes 60000 ms and reads 01:00.
        // Hours and days are dropped, so a day plus 75 s reads 01:15.
        QTest::newRow("zero") << 0.0 << "00:00";
        QTest::newRow("just under a second") << 0.999 << "00:00";
        QTest::newRow("75 s") << 75.0 << "01:15";
        QTest::newRow("last millisecond of a minute") << 59.999 << "00:59";
        QTest::newRow("rounds down to 59.999 s") << 59.9994 << "00:59";
        QTest::newRow("rounds up to the minute") << 59.9996 << "01:00";
        QTest::newRow("an hour") << 3600.0 << "00:00";
        QTest::newRow("61 min 5 s") << 3665.0 << "01:05";
        QTest::newRow("just under an hour") << 3599.0 << "59:59";
        QTest::newRow("past a day") << 86400.0 + 75.0 << "01:15";
    }

    void formatMinutesSeconds()
    {
        QFETCH(double, seconds);
        QFETCH(QString, shown);
        // The function takes days, the rows give seconds.
        QCOMPARE(FormatMinutesSeconds(seconds / 86400.0), shown);
    }

    void buttonEdges_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("onButton");
        // The area that reacts is the square from (14, 26) up to but not including (25, 37), 11
        // pixels each way. Its corners count as button although the button is drawn round.
        QTest::newRow("top-left corner (14,26)") << QPoint(14, 26) << true;
        QTest::newRow("bottom-right inside (24,36)") << QPoint(24, 36) << true;
        QTest::newRow("bottom-right outside (25,37)") << QPoint(25, 37) << false;
        QTest::newRow("left of it (13,30)") << QPoint(13, 30) << false;
        QTest::newRow("right of it (25,30)") << QPoint(25, 30) << false;
        QTest::newRow("above it (19,25)") << QPoint(19, 25) << false;
        QTest::newRow("below it (19,37)") << QPoint(19, 37) << false;
    }

    void buttonEdges()
    {
        QFETCH(QPoint, press);
        QFETCH(bool, onButton);
        TSmallClock *c = fx->Add<TSmallClock>(60, 40);
        const QPoint from = fx->At(c, press);
        const QPoint by(30, 20);

        fx->Press(Qt::LeftButton, from);
        // The press alone decides: on the button it starts the run and no move begins, elsewhere
        // it begins a move and leaves the state as it was.
        QCOMPARE(c->FDragging, !onButton);
        QCOMPARE(c->FRunning, onButton);
        fx->Move(from + by / 2);
        fx->Move(from + by);
        fx->Release(Qt::LeftButton, from + by);

        QVERIFY(!c->FDragging);
        // The release must not act as a second click, which would already have stopped the run.
        QCOMPARE(c->FRunning, onButton);
        QCOMPARE(c->FReady, !onButton);
        QCOMPARE(ButtonColour(c), onButton ? Red : Green);
        // Moving the pointer after a press on the button must not carry the stopwatch along.
        const QPoint expected = onButton ? QPoint(60, 40) : QPoint(60, 40) + by;
        QCOMPARE(QPoint(c->Left(), c->Top()), expected);
    }

    void moveEndsOnReleaseOfAnyButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("ender");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void moveEndsOnReleaseOfAnyButton()
    {
        QFETCH(Qt::MouseButton, ender);
        TSmallClock *c = fx->Add<TSmallClock>(60, 40);
        const QPoint from = fx->At(c, FacePoint);

        fx->Press(Qt::LeftButton, from);
        QVERIFY(c->FDragging);
        fx->Move(from + QPoint(20, 10));
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(80, 50));

        const QPoint end = from + QPoint(25, 15);
        if (ender == Qt::LeftButton) {
            fx->Release(Qt::LeftButton, end);
        } else {
            // The left button stays down here while the middle one is pressed and released, so the
            // end of the move comes from the middle button alone.
            fx->Press(ender, end);
            QVERIFY(c->FDragging); // a press of another button is no release
            fx->Release(ender, end);
        }
        QVERIFY(!c->FDragging);
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(85, 55)); // the release point is the last step

        // The stopwatch no longer follows, whatever buttons are still down.
        fx->Move(end + QPoint(30, 30));
        // In the middle-button case the left button is still held and has to be let go too; that
        // late release must not move the stopwatch either.
        if (ender != Qt::LeftButton)
            fx->Release(Qt::LeftButton, end + QPoint(30, 30));
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(85, 55));
        // A move by the face does not count as a click on the button.
        QVERIFY(c->FReady);
    }

    void handCursorOnlyOverButton()
    {
        TSmallClock *c = fx->Add<TSmallClock>(60, 40);
        struct Hover {
            QPoint at;
            TCursor cursor;
        };
        const Hover hovers[] = {{ButtonCentre, crHandPoint}, {{13, 30}, crDefault}, {{14, 26}, crHandPoint},
                                {{25, 37}, crDefault},       {{24, 36}, crHandPoint}, {FacePoint, crDefault}};
        for (const Hover &h : hovers) {
            fx->Move(fx->At(c, h.at));
            // Both the stopwatch's own cursor and the one the window really shows are checked,
            // since the second depends on the first being passed on.
            QCOMPARE(c->Cursor(), h.cursor);
            QCOMPARE(fx->Cursor(), h.cursor == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }

        // During a move the test is made at the pointer's point in the
        // stopwatch before it follows: a jump from the face onto the button
        // shows the hand, the next small step the arrow again.
        const QPoint from = fx->At(c, FacePoint);
        fx->Press(Qt::LeftButton, from);
        // The jump is (14, 11). The first move is tested at (19, 31), on the button, and then the
        // stopwatch follows, so the pointer is back over (5, 20). The next step is tested at (6,
        // 20), off the button.
        const QPoint jump = ButtonCentre - FacePoint;
        fx->Move(from + jump);
        QVERIFY(c->FDragging);
        QCOMPARE(c->Cursor(), crHandPoint);
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(60, 40) + jump);
        fx->Move(from + jump + QPoint(1, 0));
        QCOMPARE(c->Cursor(), crDefault);
        fx->Release(Qt::LeftButton, from + jump + QPoint(1, 0));
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(60, 40) + jump + QPoint(1, 0));
    }

    void droppedOnBinGoesWithItsTimer_data()
    {
        QTest::addColumn<int>("clicks");
        // The number of clicks picks the state: none leaves it ready, one starts it, two start and
        // stop it.
        QTest::newRow("ready") << 0;
        QTest::newRow("running") << 1;
        QTest::newRow("stopped") << 2;
    }

    void droppedOnBinGoesWithItsTimer()
    {
        QFETCH(int, clicks);
        // Counted before the stopwatch exists, so the check after the drop shows that nothing of
        // it is left behind.
        const int timers = Timers::Count();
        TSmallClock *c = fx->Add<TSmallClock>(60, 40);
        for (int i = 0; i < clicks; ++i)
            ClickButton(c);
        fx->Advance(500);
        // A timer is held in the running state and in neither of the other two.
        QCOMPARE(Timers::Count(), timers + (clicks == 1 ? 1 : 0));

        TWastesBox *bin = fx->Bin();
        QVERIFY(bin);
        // After the drop the stopwatch is destroyed, so c must not be read below.
        fx->RightDragOnto(c, FacePoint, bin, QPoint(50, 60));
        fx->Settle();

        QVERIFY(fx->Items<TSmallClock>().empty());
        QVERIFY(!fx->Holds(c));
        QCOMPARE(Timers::Count(), timers);
        QVERIFY(fx->Messages.isEmpty());
        // No tick may reach the destroyed stopwatch.
        fx->Advance(1000);
        fx->Settle();
        QCOMPARE(fx->Bin(), bin);
        // The one component left is the bin itself.
        QCOMPARE(fx->Box()->Components().size(), size_t(1));
    }

    void rightDragElsewhereLeavesItInPlace_data()
    {
        QTest::addColumn<QString>("endsOver");
        QTest::newRow("bare workbench") << "workbench";
        QTest::newRow("a ruler") << "ruler";
        QTest::newRow("another stopwatch") << "stopwatch";
        QTest::newRow("under the threshold") << "threshold";
        QTest::newRow("cancelled by escape") << "escape";
    }

    void rightDragElsewhereLeavesItInPlace()
    {
        QFETCH(QString, endsOver);
        TSmallClock *c = fx->Add<TSmallClock>(60, 40);
        TGraphicControl *other = nullptr;
        if (endsOver == "ruler")
            other = fx->Add<TRuler>(250, 60);
        else if (endsOver == "stopwatch")
            other = fx->Add<TSmallClock>(250, 60);
        ClickButton(c); // running, and it keeps running
        fx->Advance(3000);

        const QPoint from = fx->At(c, FacePoint);
        // The end point is a spot on the other component if there is one, else 4 pixels each way
        // for the threshold row, else a far point on the bare bench. The escape row uses the far
        // point too, so the drag is well under way when it is cancelled.
        const QPoint to = other ? fx->At(other, 10, 20)
                          : endsOver == "threshold" ? from + QPoint(4, 4)
                                                    : fx->At(c, FacePoint) + QPoint(200, 150);
        fx->Press(Qt::RightButton, from);
        // The focus rectangle appears with the press, before the pointer has moved.
        QCOMPARE(c->FocusRects().size(), size_t(1));
        fx->Move(from + (to - from) / 2);
        fx->Move(to);
        if (endsOver == "escape") {
            fx->KeyEscape();
            // Escape removes the rectangle while the button is still down; the release that
            // follows must then change nothing.
            QCOMPARE(c->FocusRects().size(), size_t(0));
        }
        fx->Release(Qt::RightButton, to);
        fx->Settle();

        // In the stopwatch row the target counts as well, so two must remain.
        QCOMPARE(fx->Items<TSmallClock>().size(), size_t(endsOver == "stopwatch" ? 2 : 1));
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(60, 40));
        QVERIFY(c->FocusRects().empty());
        if (other) {
            QCOMPARE(QPoint(other->Left(), other->Top()), QPoint(250, 60));
            QVERIFY(other->FocusRects().empty());
        }
        QVERIFY(c->FRunning);
        fx->Advance(2000);
        // 3000 ms before the drag and 2000 ms after it: the drag neither stopped the run nor added
        // to it.
        QCOMPARE(ElapsedMs(c), 5000.0);
        QVERIFY(fx->Messages.isEmpty());
    }

    void keepsRunningWhileMovedAndRepainted()
    {
        TSmallClock *c = fx->Add<TSmallClock>(60, 40);
        ClickButton(c);
        fx->Advance(75000);
        const QImage at75 = Display(c);

        // A repaint shows the running time, not the picture's first look.
        c->Invalidate();
        QCOMPARE(Display(c), at75);
        QCOMPARE(ButtonColour(c), Red);

        fx->Drag(Qt::LeftButton, fx->At(c, FacePoint), fx->At(c, FacePoint) + QPoint(100, 50));
        QCOMPARE(QPoint(c->Left(), c->Top()), QPoint(160, 90));
        QCOMPARE(Display(c), at75);
        fx->Advance(5000);
        // 75000 ms before the move plus 5000 ms after it, so moving did not restart the count.
        QCOMPARE(ElapsedMs(c), 80000.0);
        QVERIFY(Display(c) != at75);
        QCOMPARE(ButtonColour(c), Red);
    }

    void withoutTimerRunsButDisplayStays()
    {
        TSmallClock *c = fx->Add<TSmallClock>(60, 40);
        const QImage zero = Display(c);
        const int timers = Timers::Count();
        // With 0 no timer can be had, which makes the start fail to get one; -1 further down lifts
        // the limit again.
        Timers::SetAvailableForTesting(0);

        ClickButton(c);
        QCOMPARE(fx->Messages, QStringList{QStringLiteral("No more Timers")});
        // The state and the button colour change even though no timer was obtained. Without ticks
        // the display simply stays at 00:00.
        QVERIFY(c->FRunning && !c->FReady && !c->FStopped);
        QCOMPARE(ButtonColour(c), Red);
        QCOMPARE(Timers::Count(), timers);
        fx->Advance(5000);
        QCOMPARE(Display(c), zero);

        ClickButton(c);
        QVERIFY(c->FStopped);
        QCOMPARE(ButtonColour(c), Yellow);
        QCOMPARE(Display(c), zero);
        ClickButton(c);
        QVERIFY(c->FReady);
        QCOMPARE(ButtonColour(c), Green);
        // Stopping and resetting without a timer add no second message.
        QCOMPARE(fx->Messages.size(), 1);

        // Once timers can be had again, the next run counts.
        Timers::SetAvailableForTesting(-1);
        ClickButton(c);
        fx->Advance(2000);
        QCOMPARE(ElapsedMs(c), 2000.0);
        QVERIFY(Display(c) != zero);
        QCOMPARE(fx->Messages.size(), 1);
    }

    void withoutPictureStillSteps()
    {
        // Must come before the menu action, because the picture is looked for when the stopwatch
        // is created.
        TBitmap::SetUnavailableForTesting({"SMALLCLOCK"});
        fx->Action("CMClock")->trigger();
        QCOMPARE(fx->Messages, QStringList{QStringLiteral("SmallClock image not loaded")});
        TSmallClock *c = fx->Items<TSmallClock>().front();
        QVERIFY(!c->FBitmap);
        // Without the picture the size is 64 by 64 instead of 40 by 40, drawn as a white rectangle
        // with a black edge.
        QCOMPARE(QSize(c->Width(), c->Height()), QSize(64, 64));
        QCOMPARE(fx->ShownPixel(c, 0, 0), Black);
        QCOMPARE(fx->ShownPixel(c, 20, 15), White);

        const int timers = Timers::Count();
        // The button area reacts at the same place although no button is drawn there.
        ClickButton(c);
        QVERIFY(c->FRunning);
        QCOMPARE(Timers::Count(), timers + 1);
        fx->Advance(1500);
        // The elapsed time is kept finer than the display shows it: 1500 ms is stored, not cut to
        // 1000.
        QCOMPARE(ElapsedMs(c), 1500.0);
        // Nothing but the plain rectangle is drawn.
        QCOMPARE(fx->ShownPixel(c, ButtonCentre.x(), ButtonCentre.y()), White);
        // This point lies inside the display rectangle, so white here means that no aqua field is
        // painted.
        QCOMPARE(fx->ShownPixel(c, 10, 15), White);
        ClickButton(c);
        QVERIFY(c->FStopped);
        QCOMPARE(Timers::Count(), timers);
        QCOMPARE(fx->Messages.size(), 1);
    }
};

// Supplies main and runs the private slots as tests. The moc output has to be included after the
// class because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSmallClock)
#include "test_smallclock.moc"
