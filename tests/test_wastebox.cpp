// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The waste bin: which items it takes, its lid while they hover, deletion of
// what is dropped on it, and its own left-button move.

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/dragdrop.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "support/bench_fixture.h"
#include "support/gestures.h"
#include "support/screen.h"

#include <QGuiApplication>
#include <QTest>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// What LidReader makes of the one pixel it samples. Neither stands for a colour found in neither
// frame, so an unexpected picture fails a comparison instead of passing for one of the two lids.
enum class Lid { Closed, Open, Neither };

// Which lid the bin shows, read at a pixel where the two frames differ.
class LidReader {
public:
    // The bitmap holds both frames side by side, closed on the left and open on the right. The
    // scan goes row by row through the left half and compares each pixel with the one half a width
    // further on; the first difference becomes the sample point. In a picture 200 wide, (x, y) is
    // held against (x + 100, y).
    explicit LidReader(TWastesBox *bin) : FBin(bin)
    {
        const QImage &pic = ToQImage(bin->FBitmap->Image());
        const int w = pic.width() / 2;
        for (int y = 0; y < pic.height() && FAt.x() < 0; ++y)
            for (int x = 0; x < w; ++x)
                if (pic.pixel(x, y) != pic.pixel(x + w, y)) {
                    // Setting FAt also ends the outer loop, whose condition tests it; the break
                    // leaves just the current row.
                    FAt = QPoint(x, y);
                    break;
                }
        // The alpha bits are forced to opaque so that the colours can be compared with pixels read
        // back from the bench.
        FClosed = pic.pixel(FAt) | 0xFF000000u;
        FOpen = pic.pixel(FAt + QPoint(w, 0)) | 0xFF000000u;
        // Frame 1 is drawn with white see-through, over the white bench.
        if (FClosed == bin->FBitmap->TransparentColor())
            FClosed = clWhite;
    }
    // False when the frames have no differing pixel, since FAt then keeps its -1, or when the two
    // sample colours coincide once alpha and the see-through white are dealt with. Shown tells the
    // lids apart only while this holds: with equal colours it would answer Open for both.
    bool Valid() const { return FAt.x() >= 0 && FClosed != FOpen; }

    Lid Shown(BenchFixture &f) const
    {
        const QRgb shown = f.ShownPixel(FBin, FAt.x(), FAt.y());
        return shown == FOpen ? Lid::Open : shown == FClosed ? Lid::Closed : Lid::Neither;
    }

private:
    TWastesBox *FBin;
    // Counted from the top left of a single frame, so the same point serves for the bin itself,
    // which is one frame wide.
    QPoint FAt{-1, -1};
    QRgb FClosed = 0, FOpen = 0;
};

// The middle in the item's own coordinates; it has to go through BenchFixture::At before it can be
// used for a gesture.
QPoint Center(const TGraphicControl *c)
{
    return QPoint(c->Width() / 2, c->Height() / 2);
}

// Qt returns null when no override cursor is set, which is read here as the plain arrow.
Qt::CursorShape DragCursor()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with its table by name: x_data fills
// the rows that x fetches, so the two must be renamed together. Each test builds its own
// BenchFixture, so bench items do not carry over from one to the next.
class TestWasteBox : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void builtWithClosedLid();
    void acceptanceRule_data();
    void acceptanceRule();
    void lidOpensWhileAcceptedItemHovers();
    void escapeClosesLid();
    void repaintShowsClosedLidUntilNextDragOver();
    void dropDeletesItem_data();
    void dropDeletesItem();
    void refusedItemIsNotDeleted();
    void rightPressStartsNoDrag();
    void anyButtonEndsMove_data();
    void anyButtonEndsMove();
    void dropNoticeOnlyClosesLid();
    void recallHasNoEffect();
};

// Qt Test calls this after every test function and every data row, failed ones too. A failing
// check returns at once and can leave a button press without its release; the drag manager is one
// shared instance, so a drag left in it would reach the next test.
void TestWasteBox::cleanup()
{
    DragManager::Instance().Cancel();
}

void TestWasteBox::builtWithClosedLid()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    QVERIFY(bin);
    QVERIFY(bin->FBitmap);
    QCOMPARE(bin->FBitmap->Width(), 200);
    QCOMPARE(bin->FBitmap->Height(), 120);
    // Half the bitmap's width: the bin shows one of the two frames at a time.
    QCOMPARE(bin->Width(), 100);
    QCOMPARE(bin->Height(), 120);
    QCOMPARE(bin->Hint(), QStringLiteral("Κάδος απορριμάτων"));
    QVERIFY(bin->ShowHint());
    QCOMPARE(f.HintAt(bin, QPoint(50, 60)), QStringLiteral("Κάδος απορριμάτων"));
    QVERIFY(!bin->FDragging);
    QVERIFY(f.Messages.isEmpty());

    LidReader lid(bin);
    QVERIFY(lid.Valid());
    QCOMPARE(lid.Shown(f), Lid::Closed);
    // Its white background lets what lies beneath show through: a paper
    // pushed under its top-left part.
    QCOMPARE(bin->FBitmap->TransparentColor(), clWhite);
    auto *paper = f.Add<TPaper>(250, 150);
    f.Click(Qt::LeftButton, f.At(paper, 10, 10)); // a pressed paper goes beneath all
    const QImage closed = StripFrame(PictureFile(QStringLiteral("WASTEBOX4")), 2, 1);
    const QImage sheet = PictureFile(QStringLiteral("PAPER4"));
    QImage expected(closed.size(), QImage::Format_RGB32);
    for (int y = 0; y < closed.height(); ++y)
        for (int x = 0; x < closed.width(); ++x) {
            // Bin pixel to sheet pixel, with the bin at (440, 223) and the paper at (250, 150):
            // the bin's (0, 0) lies over the sheet's (190, 73). Points beyond the sheet's edge
            // fall on the white bench.
            const QPoint onSheet = QPoint(440 + x, 223 + y) - QPoint(250, 150);
            const QRgb beneath = sheet.rect().contains(onSheet) ? sheet.pixel(onSheet) : clWhite;
            // The mask drops alpha, so white counts as see-through whatever its alpha; any other
            // colour covers what is beneath.
            expected.setPixel(x, y, (closed.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu ? beneath : closed.pixel(x, y));
        }
    const QImage shown = f.ShownBench().copy(440, 223, 100, 120);
    QVERIFY2(shown == expected, qPrintable(Differences(shown, expected)));
}

// The links decide, not the activity: a rod is refused once it stands on a paper and a burner once
// it is under a rod, lit or not. A running stopwatch or a paper with a rod in its slot is still
// taken.
void TestWasteBox::acceptanceRule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("accepted");

    for (const char *label : {"copperlabel", "ironlabel", "glasslabel", "aluminiumlabel", "carbonlabel", "zinclabel"})
        QTest::newRow(label) << label << "" << true;
    QTest::newRow("empty paper") << "paper" << "" << true;
    QTest::newRow("paper holding a rod") << "paper" << "holds rod" << true;
    QTest::newRow("stopwatch") << "smallclock" << "" << true;
    QTest::newRow("running stopwatch") << "smallclock" << "running" << true;
    QTest::newRow("ruler") << "ruler" << "" << true;
    for (const char *rod : {"copper", "iron", "glass", "aluminium", "carbon", "zinc"}) {
        QTest::addRow("free %s rod", rod) << rod << "" << true;
        QTest::addRow("%s rod standing on a paper", rod) << rod << "on paper" << false;
    }
    QTest::newRow("free burner") << "bunsen" << "" << true;
    QTest::newRow("free lit burner") << "bunsen" << "lit" << true;
    QTest::newRow("burner under a rod") << "bunsen" << "on rod" << false;
    QTest::newRow("lit burner under a rod") << "bunsen" << "lit on rod" << false;
    QTest::newRow("another bin") << "wastebox" << "" << false;
}

void TestWasteBox::acceptanceRule()
{
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(bool, accepted);
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    QVERIFY(bin);
    LidReader lid(bin);
    BenchItem *source = Create(f, kind, 150, 10);

    // The links as the bin sees them: only the fields it reads.
    if (state == "holds rod") {
        auto *rod = f.Add<TCopper>(300, 10);
        static_cast<TPaper *>(source)->FSlots[0] = rod;
        rod->FPaper = static_cast<TPaper *>(source);
        rod->FSlot = 1;
    } else if (state == "on paper") {
        static_cast<TRod *>(source)->FPaper = f.Add<TPaper>(1, 160);
    } else if (state.contains("on rod")) {
        // Matches both "on rod" and "lit on rod".
        static_cast<TBunsen *>(source)->FRod = f.Add<TIron>(300, 10);
    } else if (state == "running") {
        static_cast<TSmallClock *>(source)->StartTimer();
    }
    // Kept apart from the chain above so that "lit on rod" gets its link and its flame.
    if (state.startsWith("lit"))
        static_cast<TBunsen *>(source)->SetLit(true);

    // The answer does not depend on the point, and each answer moves the lid.
    QCOMPARE(bin->DragOver(source, 5, 5, TDragState::dsDragEnter), accepted);
    QCOMPARE(lid.Shown(f), accepted ? Lid::Open : Lid::Closed);
    QCOMPARE(bin->DragOver(source, 99, 119, TDragState::dsDragMove), accepted);
    QCOMPARE(bin->DragOver(source, 50, 60, TDragState::dsDragMove), accepted);
    QCOMPARE(lid.Shown(f), accepted ? Lid::Open : Lid::Closed);
    // On leaving, the answer still states whether the item is acceptable, but the lid shuts either
    // way. The return value and the lid agree only for enter and move.
    QCOMPARE(bin->DragOver(source, 50, 60, TDragState::dsDragLeave), accepted);
    QCOMPARE(lid.Shown(f), Lid::Closed);
}

void TestWasteBox::lidOpensWhileAcceptedItemHovers()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    LidReader lid(bin);
    auto *label = f.Add<TCopperLabel>(300, 40);

    const QPoint from = f.At(label, Center(label));
    f.Press(Qt::RightButton, from);
    // The drag is checked as active after this movement, not after the press. It ends well away
    // from the bin, so the lid must still be closed.
    f.Move(from + QPoint(0, 20));
    QVERIFY(DragManager::Instance().Active());
    QCOMPARE(lid.Shown(f), Lid::Closed);

    f.Move(f.At(bin, 30, 40));
    QCOMPARE(lid.Shown(f), Lid::Open);
    QCOMPARE(DragCursor(), Qt::DragMoveCursor);
    f.Move(f.At(bin, 60, 80));
    QCOMPARE(lid.Shown(f), Lid::Open);

    // 60 pixels to the left of the bin, where nothing takes the label: the lid shuts and the
    // cursor turns to forbidden.
    const QPoint bare = f.At(bin, -60, 40);
    f.Move(bare);
    QCOMPARE(lid.Shown(f), Lid::Closed);
    QCOMPARE(DragCursor(), Qt::ForbiddenCursor);

    f.Move(f.At(bin, 40, 40));
    QCOMPARE(lid.Shown(f), Lid::Open);
    // Leaves the open bin again before the button comes up, so the release falls on the bare bench
    // and must not count as a drop.
    f.Move(bare);
    f.Release(Qt::RightButton, bare);

    // Passing over the bin deleted nothing and moved nothing.
    f.Settle();
    // Comparing pointers shows that it is the very same label, not merely that one label exists.
    QCOMPARE(f.Items<TCopperLabel>(), std::vector<TCopperLabel *>{label});
    QCOMPARE(label->Left(), 300);
    QCOMPARE(label->Top(), 40);
    QVERIFY(label->FocusRects().empty());
    QCOMPARE(lid.Shown(f), Lid::Closed);
}

void TestWasteBox::escapeClosesLid()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    LidReader lid(bin);
    auto *clock = f.Add<TSmallClock>(300, 40);

    const QPoint from = f.At(clock, 5, 20);
    f.Press(Qt::RightButton, from);
    f.Move(f.At(bin, 30, 40));
    f.Move(f.At(bin, 40, 50));
    QCOMPARE(lid.Shown(f), Lid::Open);

    // The pointer is still over the bin here, so it is the cancelled drag that shuts the lid, not
    // a movement away from it.
    f.KeyEscape();
    QVERIFY(!DragManager::Instance().Source());
    QCOMPARE(lid.Shown(f), Lid::Closed);
    QVERIFY(clock->FocusRects().empty());

    // The button comes up over the bin afterwards: the drag is over already.
    f.Release(Qt::RightButton, f.At(bin, 40, 50));
    f.Settle();
    QCOMPARE(f.Items<TSmallClock>(), std::vector<TSmallClock *>{clock});
    QCOMPARE(clock->Left(), 300);
    QCOMPARE(lid.Shown(f), Lid::Closed);
}

// The open lid lasts only until the bin is repainted. A repaint in mid-hover shows it closed
// although the drag goes on, and the next movement over the bin opens it again.
void TestWasteBox::repaintShowsClosedLidUntilNextDragOver()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    LidReader lid(bin);
    auto *ruler = f.Add<TRuler>(300, 20);

    const QPoint from = f.At(ruler, Center(ruler));
    f.Press(Qt::RightButton, from);
    f.Move(f.At(bin, 30, 40));
    QCOMPARE(lid.Shown(f), Lid::Open);

    bin->Invalidate();
    QCOMPARE(lid.Shown(f), Lid::Closed);
    // One pixel is enough, as the lid answers to each drag-over and not just to entering the bin.
    f.Move(f.At(bin, 31, 40));
    QCOMPARE(lid.Shown(f), Lid::Open);

    f.Release(Qt::RightButton, f.At(bin, 31, 40));
    QCOMPARE(lid.Shown(f), Lid::Closed);
    QVERIFY(f.Items<TRuler>().empty());
}

void TestWasteBox::dropDeletesItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("lit");

    QTest::newRow("copper label") << "copperlabel" << false;
    QTest::newRow("glass label") << "glasslabel" << false;
    QTest::newRow("paper") << "paper" << false;
    QTest::newRow("free copper rod") << "copper" << false;
    QTest::newRow("free zinc rod") << "zinc" << false;
    QTest::newRow("free burner") << "bunsen" << false;
    QTest::newRow("free lit burner") << "bunsen" << true;
    QTest::newRow("stopwatch") << "smallclock" << false;
    QTest::newRow("ruler") << "ruler" << false;
}

void TestWasteBox::dropDeletesItem()
{
    QFETCH(QString, kind);
    QFETCH(bool, lit);
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    LidReader lid(bin);
    const QPoint binPlace(bin->Left(), bin->Top());
    // Counted before the item is made, so the equal count at the end shows that whatever timers
    // the item started, such as a lit burner's flame, went with it.
    const int timers = Timers::Count();
    BenchItem *item = Create(f, kind, 60, 20);
    if (lit)
        static_cast<TBunsen *>(item)->SetLit(true);

    const QPoint from = f.At(item, 5, 20);
    f.Press(Qt::RightButton, from);
    f.Move(from + QPoint(0, 10));
    f.Move(f.At(bin, 50, 50));
    QCOMPARE(lid.Shown(f), Lid::Open);
    f.Release(Qt::RightButton, f.At(bin, 50, 50));
    f.Settle();

    QVERIFY(!f.Holds(item));
    // The bin alone remains.
    QCOMPARE(f.Box()->Components().size(), size_t(1));
    // The one bin is still there, where it was, with its lid shut.
    QCOMPARE(f.Bin(), bin);
    QCOMPARE(QPoint(bin->Left(), bin->Top()), binPlace);
    QCOMPARE(lid.Shown(f), Lid::Closed);
    QVERIFY(!DragManager::Instance().Source());
    QCOMPARE(Timers::Count(), timers);
    QVERIFY(!Sound::Playing());
    QVERIFY(f.Messages.isEmpty());
}

// The counterpart of dropDeletesItem: the same gesture with a rod that has a paper. The lid stays
// shut, the cursor says forbidden, and the release leaves the rod where it was.
void TestWasteBox::refusedItemIsNotDeleted()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    LidReader lid(bin);
    auto *paper = f.Add<TPaper>(1, 180);
    auto *rod = f.Add<TCopper>(300, 10);
    rod->FPaper = paper; // standing, as far as the bin can tell

    const QPoint from = f.At(rod, 5, 40);
    f.Press(Qt::RightButton, from);
    f.Move(from + QPoint(0, 10));
    f.Move(f.At(bin, 50, 50));
    QCOMPARE(lid.Shown(f), Lid::Closed);
    QCOMPARE(DragCursor(), Qt::ForbiddenCursor);
    f.Move(f.At(bin, 55, 52));
    QCOMPARE(lid.Shown(f), Lid::Closed);
    f.Release(Qt::RightButton, f.At(bin, 55, 52));
    f.Settle();

    QCOMPARE(f.Items<TCopper>(), std::vector<TCopper *>{rod});
    QCOMPARE(rod->Left(), 300);
    QCOMPARE(rod->Top(), 10);
    QVERIFY(rod->FocusRects().empty());
    QCOMPARE(lid.Shown(f), Lid::Closed);
    // Bin, paper and rod.
    QCOMPARE(f.Box()->Components().size(), size_t(3));
}

// The bin cannot be dragged like the other items, so it can never be dropped on a bin. Neither the
// press nor the movement after it gives the drag manager a source, and the bin's own left-button
// move does not start either.
void TestWasteBox::rightPressStartsNoDrag()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    const QPoint place(bin->Left(), bin->Top());

    const QPoint from = f.At(bin, 50, 60);
    f.Press(Qt::RightButton, from);
    QVERIFY(!DragManager::Instance().Source());
    QVERIFY(bin->FocusRects().empty());
    f.Move(from + QPoint(-30, -20));
    QVERIFY(!DragManager::Instance().Source());
    f.Release(Qt::RightButton, from + QPoint(-30, -20));

    QCOMPARE(QPoint(bin->Left(), bin->Top()), place);
    QVERIFY(bin->FocusRects().empty());
    QVERIFY(!bin->FDragging);
}

void TestWasteBox::anyButtonEndsMove_data()
{
    QTest::addColumn<int>("button");

    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

// A move begun with the left button ends at the release of whichever button comes up first. In the
// right and middle rows the left one is still held afterwards, and the bin must nevertheless stay
// put.
void TestWasteBox::anyButtonEndsMove()
{
    QFETCH(int, button);
    const auto other = static_cast<Qt::MouseButton>(button);
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    const QPoint grab(50, 60);
    const QPoint place(bin->Left(), bin->Top());

    f.Press(Qt::LeftButton, f.At(bin, grab));
    // The target is worked out before the bin moves, so the pointer goes 100 left and 80 up from
    // the grab point and the bin follows by as much.
    f.Move(f.At(bin, grab) + QPoint(-100, -80));
    QCOMPARE(bin->Left(), place.x() - 100);
    QCOMPARE(bin->Top(), place.y() - 80);
    if (other != Qt::LeftButton)
        f.Press(other, f.At(bin, grab));
    QVERIFY(!DragManager::Instance().Source()); // not even a second button drags it

    // Released straight at the workbench, so that no pointer movement comes
    // first: the release alone makes the final step.
    f.DirectRelease(other, bin, grab + QPoint(-7, 9));
    QVERIFY(!bin->FDragging);
    // The release point is relative to the bin where it now stands, 100 left and 80 up of its
    // start. Being 7 left and 9 below the grab point, it adds that much: -100 - 7 = -107 across
    // and -80 + 9 = -71 down.
    QCOMPARE(bin->Left(), place.x() - 107);
    QCOMPARE(bin->Top(), place.y() - 71);
    f.Release(other, f.At(bin, grab)); // the window hears of it too

    // The move is over, whatever is still held.
    const QPoint now(bin->Left(), bin->Top());
    f.Move(f.At(bin, grab) + QPoint(-30, -30));
    QCOMPARE(QPoint(bin->Left(), bin->Top()), now);
    // The left button, held since the start, comes up last and must not add a step of its own.
    if (other != Qt::LeftButton)
        f.Release(Qt::LeftButton, f.At(bin, grab) + QPoint(-30, -30));
    QCOMPARE(QPoint(bin->Left(), bin->Top()), now);
    QCOMPARE(f.Items<TWastesBox>().size(), size_t(1));
}

// DragDrop is called directly, with no gesture and no drag manager, so that the bin's share of a
// drop is seen by itself.
void TestWasteBox::dropNoticeOnlyClosesLid()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    LidReader lid(bin);
    auto *label = f.Add<TCarbonLabel>(100, 100);
    QVERIFY(bin->DragOver(label, 50, 60, TDragState::dsDragMove));
    QCOMPARE(lid.Shown(f), Lid::Open);

    bin->DragDrop(label, 50, 60);

    QCOMPARE(lid.Shown(f), Lid::Closed);
    // Deleting is the dropped item's own business.
    f.Settle();
    QCOMPARE(f.Items<TCarbonLabel>(), std::vector<TCarbonLabel *>{label});
    QCOMPARE(label->Left(), 100);
}

void TestWasteBox::recallHasNoEffect()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    LidReader lid(bin);
    auto *label = f.Add<TZincLabel>(100, 100);
    const QPoint place(bin->Left(), bin->Top());
    // At the origin already, a bin sent to the top left corner would pass the position checks
    // below.
    QVERIFY(place != QPoint(0, 0));

    bin->Perform(WM_USER, 0, 0);
    QCOMPARE(QPoint(bin->Left(), bin->Top()), place);
    QCOMPARE(lid.Shown(f), Lid::Closed);

    // Not even the lid of a bin that is being hovered moves.
    QVERIFY(bin->DragOver(label, 10, 10, TDragState::dsDragEnter));
    // Sent a second time with the lid open: the first call could not tell a lid left alone from
    // one that gets closed.
    bin->Perform(WM_USER, 0, 0);
    QCOMPARE(lid.Shown(f), Lid::Open);
    QCOMPARE(QPoint(bin->Left(), bin->Top()), place);
    // The bin and the label: the message neither removes nor adds an item.
    QCOMPARE(f.Box()->Components().size(), size_t(2));
}

QTEST_MAIN(TestWasteBox)
#include "test_wastebox.moc"
