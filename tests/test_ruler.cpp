// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The ruler: its scale pixel by pixel, its see-through white, its size and
// hint, the home place and recall, the left-button move and the right drag.

#include "aids/ruler.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/bitmap.h"
#include "support/bench_fixture.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>
#include <memory>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Checks the ruler's picture pixel by pixel, then the item as it is painted on the bench, then its
// answers to mouse gestures and to the recall message. The expected scale comes from the two
// mark-row helpers and the small digit font, so the picture is compared with rules and not with a
// stored image. Each test gets a fresh fixture from init(), and cleanup() drops it. Colours are
// compared with the alpha byte forced to opaque, because only red, green and blue matter here.
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;

// True for rows 10, 20 and so on to 160: sixteen marks, one for each number from 0 to 15.
bool IsLongMarkRow(int y)
{
    return y >= 10 && y <= 160 && y % 10 == 0;
}

// Even rows between the long marks, four in each gap: 12, 14, 16 and 18 between 10 and 20. The
// first and last long marks bound the range, so rows 8 and 162 have none.
bool IsShortMarkRow(int y)
{
    return y > 10 && y < 160 && y % 2 == 0 && y % 10 != 0;
}

QPoint Pos(const TGraphicControl *c)
{
    return {c->Left(), c->Top()};
}

// The scale's digits, a font of 3 x 5 pixels.
const char *const Digits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", ".##", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
};

// Reads the number written left of the mark at `row` of a ruler as shown:
// the black in columns 7..15 within 4 rows of the mark, split into glyphs
// at blank columns, each read against the font ("?" for none of its
// digits). `middle` is the middle row of the writing.
QString ReadNumber(const QImage &shown, int row, int &middle)
{
    auto ink = [&](int x, int y) { return (shown.pixel(x, y) | 0xFF000000u) == Black; };
    int top = -1, bottom = -1;
    // Rows are scanned downwards, so top keeps the first row with ink and bottom ends as the last
    // one.
    for (int y = row - 4; y <= row + 4; ++y)
        for (int x = 7; x <= 15; ++x)
            if (ink(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    middle = (top + bottom) / 2;
    // The font is 5 rows high, so any other height cannot be read against it. The text returned
    // instead can never equal a number, and it puts the height found into the failure message.
    if (top < 0 || bottom - top != 4)
        return QStringLiteral("(writing %1 rows high)").arg(top < 0 ? 0 : bottom - top + 1);
    auto used = [&](int x) {
        for (int y = top; y <= bottom; ++y)
            if (ink(x, y))
                return true;
        return false;
    };
    QString read;
    for (int x = 7; x <= 15; ++x) {
        if (!used(x))
            continue;
        // Takes in the whole run of inked columns up to the next blank one, without leaving the
        // number area at column 15.
        int last = x;
        while (last < 15 && used(last + 1))
            ++last;
        QChar digit = u'?';
        // Only runs exactly 3 columns wide are compared with the font; a narrower or wider one
        // stays "?".
        for (int d = 0; d < 10 && last - x == 2; ++d) {
            bool same = true;
            // Both ink and blanks must match. If only the ink were required, an 8 would also pass
            // for a 3.
            for (int y = 0; y < 5; ++y)
                for (int dx = 0; dx < 3; ++dx)
                    same = same && ink(x + dx, top + y) == (Digits[d][y][dx] == '#');
            if (same)
                digit = QChar(u'0' + d);
        }
        read += digit;
        // Jumps to the end of this glyph; the loop's own step then moves on to the blank column.
        // Two digits take 3 + 1 + 3 = 7 columns, which fit in the 9 of the area.
        x = last;
    }
    return read;
}

} // namespace

class TestRuler : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BenchFixture> fx;

private slots:
    // Qt Test calls init() before every test, and again for every row of a data-driven one, with
    // cleanup() after each, also when a check has failed.
    void init() { fx = std::make_unique<BenchFixture>(); }
    void cleanup()
    {
        // The tool tip belongs to the whole application, so a hint raised in one test has to be
        // hidden before the next begins.
        QToolTip::hideText();
        fx.reset();
    }

    void pictureIsTheScale()
    {
        TBitmap picture;
        QVERIFY(picture.LoadFromResourceName("Ruler"));
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(30, 170));
        const QImage img = ToQImage(picture.Image());

        // The patch of each number: rows of its mark +- 4, columns 7..15.
        QList<QImage> numbers;
        // Goes from the bottom mark upwards so that the index in the list is the number itself:
        // index 0 is the mark at row 160 and index 15 the one at row 10.
        for (int mark = 160; mark >= 10; mark -= 10)
            numbers << img.copy(7, mark - 4, 9, 9);

        for (int y = 0; y < 170; ++y)
            for (int x = 0; x < 30; ++x) {
                const QRgb p = img.pixel(x, y) | 0xFF000000u;
                QVERIFY2(p == Black || p == White, qPrintable(QStringLiteral("(%1,%2) neither black nor white").arg(x).arg(y)));
                const bool black = p == Black;
                bool expected;
                // The border is tested first because it wins over the other rules. Inside it,
                // columns 7 to 15 hold the numbers, long marks cover 19 to 28 and short ones 24 to
                // 28; the rest is white.
                if (x == 0 || x == 29 || y == 0 || y == 169)
                    expected = true; // the border
                else if (x > 16)
                    expected = (IsLongMarkRow(y) && x >= 19) || (IsShortMarkRow(y) && x >= 24);
                else if (x < 7 || x > 15)
                    expected = false;
                else {
                    // Numbers: black allowed only near a long mark.
                    bool nearMark = false;
                    // Only rows within 4 of a long mark may hold digits. Row 15 is 5 away from
                    // both 10 and 20, so it must be blank in these columns.
                    for (int mark = 10; mark <= 160; mark += 10)
                        nearMark = nearMark || std::abs(y - mark) <= 4;
                    if (!nearMark && black)
                        QFAIL(qPrintable(QStringLiteral("number pixel (%1,%2) far from any mark").arg(x).arg(y)));
                    // No expected colour is set for the number columns, so the comparison below
                    // must be skipped. The shapes of the digits are checked in
                    // numbersCountUpFromTheBottom().
                    continue;
                }
                QVERIFY2(black == expected, qPrintable(QStringLiteral("(%1,%2) should be %3")
                                                           .arg(x).arg(y).arg(expected ? "black" : "white")));
            }

        // Every long mark has a number, and no two numbers look alike.
        for (int i = 0; i < numbers.size(); ++i) {
            bool anyBlack = false;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x)
                    anyBlack = anyBlack || (numbers[i].pixel(x, y) | 0xFF000000u) == Black;
            QVERIFY2(anyBlack, qPrintable(QStringLiteral("no number at the mark for %1").arg(i)));
            for (int j = 0; j < i; ++j)
                QVERIFY2(numbers[i] != numbers[j], qPrintable(QStringLiteral("numbers %1 and %2 look alike").arg(j).arg(i)));
        }

        // The item carries the same picture, see-through white.
        fx->Action("CMRuler")->trigger();
        TRuler *ruler = fx->Items<TRuler>().front();
        QVERIFY(ruler->FBitmap);
        // Both images are brought to the same format first, so that a difference in pixel format
        // or alpha does not count as a difference in the picture.
        QCOMPARE(ToQImage(ruler->FBitmap->Image()).convertToFormat(QImage::Format_RGB32), img.convertToFormat(QImage::Format_RGB32));
        QVERIFY(ruler->FBitmap->Transparent());
        QCOMPARE(ruler->FBitmap->TransparentColor(), White);
    }

    // Made from the menu, the ruler reads 0 at its bottom mark and one more
    // at each long mark up to 15 at the top, each number centred on its mark.
    void numbersCountUpFromTheBottom()
    {
        fx->Action("CMRuler")->trigger();
        // The menu puts the ruler at (1, 1), so this crop has the ruler's own coordinates and the
        // mark rows can be used unchanged.
        const QImage shown = fx->ShownBench().copy(1, 1, 30, 170);
        for (int n = 0; n <= 15; ++n) {
            // Each number is 10 rows above the one before: 0 at row 160, 7 at row 90 and 15 at row
            // 10.
            const int mark = 160 - 10 * n;
            int middle = -1;
            QCOMPARE(ReadNumber(shown, mark, middle), QString::number(n));
            QCOMPARE(middle, mark);
        }
    }

    void whiteShowsWhatLiesBeneath_data()
    {
        QTest::addColumn<QString>("beneath");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("copper rod") << "copper" << QRgb(0xFF800000u);
        QTest::newRow("iron rod") << "iron" << QRgb(0xFF808080u);
        QTest::newRow("paper") << "paper" << QRgb(0xFFC0C0C0u);
    }

    void whiteShowsWhatLiesBeneath()
    {
        QFETCH(QString, beneath);
        QFETCH(QRgb, colour);
        // The name picks the item, and anything other than paper or iron gives copper. The casts
        // are needed because the branches of a conditional expression must agree on one pointer
        // type.
        TGraphicControl *under = beneath == "paper"  ? static_cast<TGraphicControl *>(fx->Add<TPaper>(60, 20))
                                 : beneath == "iron" ? static_cast<TGraphicControl *>(fx->Add<TIron>(120, 30))
                                                     : fx->Add<TCopper>(120, 30);
        // The ruler's columns 21..28 lie over the rod's coloured inside.
        const QPoint rulerAt(100, 20);
        // This picture has to be taken before the ruler is added, since it records what the white
        // pixels must let through.
        const QImage before = fx->Grab();
        TRuler *ruler = fx->Add<TRuler>(rulerAt.x(), rulerAt.y());
        const QImage after = fx->Grab();
        const QImage picture = ToQImage(ruler->FBitmap->Image());

        int colourShown = 0;
        for (int y = 0; y < ruler->Height(); ++y)
            for (int x = 0; x < ruler->Width(); ++x) {
                const QPoint w = fx->At(ruler, x, y);
                const QRgb shown = after.pixel(w) | 0xFF000000u;
                if ((picture.pixel(x, y) | 0xFF000000u) == White) {
                    QVERIFY2(shown == (before.pixel(w) | 0xFF000000u),
                             qPrintable(QStringLiteral("white (%1,%2) hides what lies beneath").arg(x).arg(y)));
                    // Counts the white pixels that show the item's own colour. Without the minimum
                    // checked below, a ruler lying beside the item would pass as well, with
                    // nothing but bare bench showing through.
                    colourShown += shown == colour;
                } else {
                    QVERIFY2(shown == Black, qPrintable(QStringLiteral("mark (%1,%2) not black").arg(x).arg(y)));
                }
            }
        QVERIFY2(colourShown > 100, "the ruler lies over too little of the coloured item");
        // Spot checks on the rod or sheet under the scale.
        QCOMPARE(fx->ShownPixel(ruler, 22, 15), colour);
        QCOMPARE(fx->ShownPixel(ruler, 22, 20), Black); // long mark
        QCOMPARE(fx->ShownPixel(ruler, 25, 14), Black); // short mark
        QCOMPARE(fx->ShownPixel(ruler, 22, 14), colour); // left of a short mark
        // A see-through pixel still belongs to the ruler, although it shows the colour of the item
        // below.
        QCOMPARE(fx->ShownAt(ruler, QPoint(22, 15)), ruler);
        QVERIFY(under->Visible());
    }

    void menuCreatesRulerWithHint()
    {
        fx->Action("CMRuler")->trigger();
        fx->Action("CMRuler")->trigger();
        const auto rulers = fx->Items<TRuler>();
        QCOMPARE(rulers.size(), size_t(2));
        for (TRuler *r : rulers) {
            // The second ruler lands exactly on the first, so the position alone cannot tell them
            // apart; the check further down finds the later one on top.
            QCOMPARE(Pos(r), QPoint(1, 1));
            QCOMPARE(QSize(r->Width(), r->Height()), QSize(30, 170));
            QCOMPARE(r->Hint(), QStringLiteral("Χάρακας"));
            QVERIFY(r->ShowHint());
        }
        QVERIFY(fx->Messages.isEmpty());
        QCOMPARE(fx->ShownAt(rulers[0], QPoint(15, 50)), rulers[1]);

        // Resting the pointer on it shows the hint.
        QCOMPARE(fx->HintAt(rulers[1], QPoint(15, 50)), QStringLiteral("Χάρακας"));
    }

    void recallReturnsToHomeSavedAtRightPress()
    {
        TRuler *ruler = fx->Add<TRuler>(60, 40);
        // Never saved: home is (0, 0).
        ruler->Perform(WM_USER, 0, 0);
        QCOMPARE(Pos(ruler), QPoint(0, 0));

        fx->Drag(Qt::LeftButton, fx->At(ruler, 15, 50), fx->At(ruler, 15, 50) + QPoint(100, 40));
        QCOMPARE(Pos(ruler), QPoint(100, 40));
        ruler->Perform(WM_USER, 0, 0);
        QCOMPARE(Pos(ruler), QPoint(0, 0)); // a left move saves nothing

        fx->Drag(Qt::LeftButton, fx->At(ruler, 15, 50), fx->At(ruler, 15, 50) + QPoint(120, 50));
        QCOMPARE(Pos(ruler), QPoint(120, 50));
        // A right drag released on the bare workbench saves the home place
        // where it began and leaves the ruler there.
        fx->Drag(Qt::RightButton, fx->At(ruler, 15, 50), fx->At(ruler, 15, 50) + QPoint(150, 20));
        // Unlike a left drag, the right drag does not carry the ruler along: it stays at (120,
        // 50), and that place becomes its home.
        QCOMPARE(Pos(ruler), QPoint(120, 50));
        QVERIFY(ruler->FocusRects().empty());
        QCOMPARE(QPoint(ruler->FHomeLeft, ruler->FHomeTop), QPoint(120, 50));

        fx->Drag(Qt::LeftButton, fx->At(ruler, 15, 50), fx->At(ruler, 15, 50) + QPoint(-70, 60));
        QCOMPARE(Pos(ruler), QPoint(50, 110));
        ruler->Perform(WM_USER, 0, 0);
        // The left move to (50, 110) came after the home was saved and has not replaced it, so the
        // recall goes back to (120, 50).
        QCOMPARE(Pos(ruler), QPoint(120, 50));
        QVERIFY(fx->Messages.isEmpty());
    }

    void leftMoveEndsOnlyOnLeftRelease()
    {
        TRuler *ruler = fx->Add<TRuler>(60, 40);
        TCopper *rod = fx->Add<TCopper>(70, 60); // over the ruler
        QCOMPARE(fx->ShownAt(ruler, QPoint(15, 50)), rod);

        // Window point (65, 50) is left of the rod's edge at 70 and above its top at 60, so the
        // press reaches the ruler although the rod covers part of it.
        const QPoint from = fx->At(ruler, 5, 10);
        fx->Press(Qt::LeftButton, from);
        QVERIFY(ruler->FDragging);
        // The press lifts the ruler above the rod.
        QCOMPARE(fx->ShownAt(ruler, QPoint(15, 50)), ruler);
        fx->Move(from + QPoint(20, 10));
        QCOMPARE(Pos(ruler), QPoint(80, 50));

        // Another button's release is not the move's end.
        fx->Press(Qt::MiddleButton, from + QPoint(20, 10));
        fx->Release(Qt::MiddleButton, from + QPoint(20, 10));
        QVERIFY(ruler->FDragging);
        fx->Move(from + QPoint(40, 30));
        QCOMPARE(Pos(ruler), QPoint(100, 70));
        fx->Release(Qt::LeftButton, from + QPoint(45, 35));
        QVERIFY(!ruler->FDragging);
        // The release moves the ruler once more before the move ends: (60 + 45, 40 + 35) = (105,
        // 75). The pointer movement after it must change nothing.
        QCOMPARE(Pos(ruler), QPoint(105, 75));
        fx->Move(from + QPoint(80, 80));
        QCOMPARE(Pos(ruler), QPoint(105, 75));
        QCOMPARE(Pos(rod), QPoint(70, 60));
    }

    void rightDragOntoBinDeletesIt()
    {
        TRuler *keep = fx->Add<TRuler>(20, 20);
        TRuler *ruler = fx->Add<TRuler>(200, 40);
        fx->RightDragOnto(ruler, QPoint(15, 50), fx->Bin(), QPoint(50, 60));
        fx->Settle();
        // Comparing with the very pointer shows that the dragged ruler went and the other stayed;
        // a count of one would not tell which.
        QCOMPARE(fx->Items<TRuler>(), std::vector<TRuler *>{keep});
        QVERIFY(!fx->Holds(ruler));
        QVERIFY(fx->Messages.isEmpty());
        QCOMPARE(Pos(keep), QPoint(20, 20));
        QVERIFY(fx->Bin());
    }

    void refusesEveryDrop()
    {
        TRuler *ruler = fx->Add<TRuler>(250, 40);
        TCopper *rod = fx->Add<TCopper>(60, 40);
        const QPoint from = fx->At(rod, 5, 50);
        const QPoint to = fx->At(ruler, 15, 80);
        fx->Press(Qt::RightButton, from);
        // A step halfway gets the drag under way before the pointer arrives over the ruler.
        fx->Move(from + (to - from) / 2);
        fx->Move(to);
        // overrideCursor() returns null when no override is set, so this check must come before
        // the shape is read; a failed QVERIFY leaves the test at once.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
        fx->Release(Qt::RightButton, to);
        fx->Settle();
        QCOMPARE(Pos(rod), QPoint(60, 40));
        QCOMPARE(Pos(ruler), QPoint(250, 40));
        // The refused drag must also take away its focus rectangle, not just leave the rod where
        // it was.
        QVERIFY(rod->FocusRects().empty());
        QCOMPARE(fx->Items<TCopper>().size(), size_t(1));
    }

    void withoutPictureIsPlainRectangle()
    {
        // Has to come before the menu action, because the picture is loaded and its absence
        // reported while the ruler is being made.
        TBitmap::SetUnavailableForTesting({"RULER"});
        fx->Action("CMRuler")->trigger();
        QCOMPARE(fx->Messages, QStringList{QStringLiteral("Ruler image not loaded")});
        TRuler *ruler = fx->Items<TRuler>().front();
        QCOMPARE(QSize(ruler->Width(), ruler->Height()), QSize(64, 64));
        QCOMPARE(ruler->Hint(), QStringLiteral("Χάρακας"));
        // Without the picture the item is drawn as a white square with a black edge: column 0 is
        // on the edge, (30, 30) well inside.
        QCOMPARE(fx->ShownPixel(ruler, 0, 30), Black);
        QCOMPARE(fx->ShownPixel(ruler, 30, 30), White);
        fx->Drag(Qt::LeftButton, fx->At(ruler, 30, 30), fx->At(ruler, 30, 30) + QPoint(100, 50));
        // The menu's place (1, 1) plus the drag of (100, 50).
        QCOMPARE(Pos(ruler), QPoint(101, 51));
        fx->RightDragOnto(ruler, QPoint(30, 30), fx->Bin(), QPoint(50, 60));
        fx->Settle();
        QVERIFY(fx->Items<TRuler>().empty());
        // The missing picture is reported once, at creation; moving and deleting the ruler add no
        // further message.
        QCOMPARE(fx->Messages.size(), 1);
    }
};

QTEST_MAIN(TestRuler)
#include "test_ruler.moc"
