// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The material labels: the six menu commands, their pictures, refusing every
// drop, no hint, no answer to the recall message, staying on top when pressed,
// following nothing, and deletion on the bin.

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "platform/bitmap.h"
#include "support/bench_fixture.h"
#include "support/tag_reader.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QSet>
#include <QToolTip>
#include <QtTest>
#include <cstring>
#include <memory>
#include <vector>

using namespace kalorix;
using namespace kalorix::test;

namespace {

// Both colours carry full alpha, so a pixel compared with them needs its alpha byte set to 0xFF.
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb Yellow = 0xFFFFFF00u;

QPoint Pos(const TGraphicControl *c)
{
    return {c->Left(), c->Top()};
}

// One row of expected values for a label kind. `command` names the data row and is the key for
// KindOf, `action` finds the menu action, and `resource` names the picture and also begins the
// message shown when that picture can't be loaded.
struct Kind {
    const char *command;
    const char *action;
    LabelKind kind;
    const char *resource;
    // A plain function pointer, so that a table row can hold a type test; each row fills it with
    // an instance of Is<T>.
    bool (*isClass)(const TGraphicControl *);
    const char *word; // what the tag says
};

// The cast gives null for another class and for a null pointer, so both count as "no"; a class
// derived from T counts as "yes".
template <class T> bool Is(const TGraphicControl *c)
{
    return dynamic_cast<const T *>(c) != nullptr;
}

const Kind Kinds[] = {
    {"AluminiumLab", "AluminiumLab", LabelKind::Aluminium, "AluminiumLabel", Is<TAluminiumLabel>, "αργίλιο"},
    {"IronLab", "IronLab", LabelKind::Iron, "IronLabel", Is<TIronLabel>, "σίδηρος"},
    {"CopperLab", "CopperLab", LabelKind::Copper, "CopperLabel", Is<TCopperLabel>, "χαλκός"},
    {"ZincLab", "ZincLab", LabelKind::Zinc, "ZincLabel", Is<TZincLabel>, "ψευδάρ."},
    {"GlassLab", "GlassLab", LabelKind::Glass, "GlassLabel", Is<TGlassLabel>, "γυαλί"},
    {"CarbonLab", "CarbonLab", LabelKind::Carbon, "CarbonLabel", Is<TCarbonLabel>, "γραφίτη"},
};

// Returns the table's own element, not a copy: pictureIsYellowTagWithBlackName tells a kind from
// the others by its address.
const Kind &KindOf(const QString &command)
{
    for (const Kind &k : Kinds)
        if (command == QLatin1String(k.command))
            return k;
    // qFatal ends the program, so no value has to be returned here. It is reached only if a data
    // row names a command that is not in Kinds.
    qFatal("unknown label command");
}

} // namespace

// Qt Test calls init and cleanup around every data row, so each row starts on a bench of its own
// and no item is carried over to the next.
class TestLabels : public QObject {
    Q_OBJECT

private:
    // Filled by init and emptied by cleanup; item pointers taken from it must not be kept beyond
    // one test run.
    std::unique_ptr<BenchFixture> fx;

    // The rows hold only the command's name; each test turns it back into its table entry with
    // KindOf.
    void AddKindRows()
    {
        QTest::addColumn<QString>("command");
        for (const Kind &k : Kinds)
            QTest::newRow(k.command) << QString::fromLatin1(k.command);
    }

    // A right drag whose pointer rests over `target` before the release;
    // returns whether the platform showed the no-drop cursor there.
    bool RightDragOver(TGraphicControl *source, QPoint sourceLocal, TGraphicControl *target, QPoint targetLocal)
    {
        // Both ends are worked out before the press, so the path does not depend on anything the
        // drag itself changes.
        const QPoint from = fx->At(source, sourceLocal);
        const QPoint to = fx->At(target, targetLocal);
        fx->Press(Qt::RightButton, from);
        // The pointer travels in steps, so the drag is under way before it gets to the target. For
        // a distance of (90, 60) it stops at (30, 20), (60, 40) and (90, 60), then one pixel
        // further at (91, 61).
        fx->Move(from + (to - from) / 3);
        fx->Move(from + (to - from) * 2 / 3);
        fx->Move(to);
        fx->Move(to + QPoint(1, 1));
        // Has to be read while the button is still down, as the release ends the drag. The pointer
        // is null when no override cursor is set, which counts as not refused.
        const QCursor *c = QGuiApplication::overrideCursor();
        const bool refused = c && c->shape() == Qt::ForbiddenCursor;
        fx->Release(Qt::RightButton, to + QPoint(1, 1));
        fx->Settle();
        return refused;
    }

private slots:
    void init() { fx = std::make_unique<BenchFixture>(); }
    void cleanup()
    {
        // The tooltip belongs to the application and not to the fixture, so one left open could
        // outlast this bench.
        QToolTip::hideText();
        fx.reset();
    }

    void menuCommandCreatesItsKind_data() { AddKindRows(); }

    void menuCommandCreatesItsKind()
    {
        QFETCH(QString, command);
        const Kind &k = KindOf(command);
        fx->Action(k.action)->trigger();
        auto labels = fx->Items<TMaterialLabel>();
        QCOMPARE(labels.size(), size_t(1));
        TMaterialLabel *first = labels.front();
        QVERIFY(k.isClass(first));
        QCOMPARE(first->Kind(), k.kind);
        QCOMPARE(Pos(first), QPoint(1, 1));
        // The size is that of the picture; without a picture the label is 64 by 64, see
        // withoutPictureShowsItsMessage.
        QCOMPARE(QSize(first->Width(), first->Height()), QSize(43, 25));
        QVERIFY(fx->Messages.isEmpty());
        // The yellow tag shows, opaque.
        QCOMPARE(fx->ShownPixel(first, 3, 3), Yellow);
        QCOMPARE(fx->ShownPixel(first, 0, 0), Black);
        QVERIFY(!first->FBitmap->Transparent());
        // A separate load of the resource gives the image to compare with, so a label that took
        // another kind's picture fails here.
        TBitmap own;
        QVERIFY(own.LoadFromResourceName(k.resource));
        QVERIFY(first->FBitmap->Image() == own.Image());

        // The same command again: a second label of that kind, on top.
        fx->Action(k.action)->trigger();
        // The list is a snapshot from before the second command, so it is fetched again. The older
        // label comes first in it.
        labels = fx->Items<TMaterialLabel>();
        QCOMPARE(labels.size(), size_t(2));
        QCOMPARE(labels[0], first);
        TMaterialLabel *second = labels[1];
        QVERIFY(k.isClass(second));
        QCOMPARE(Pos(second), QPoint(1, 1));
        // Both labels lie at (1, 1) and cover each other exactly, so only the stacking order
        // decides which one is found.
        QCOMPARE(fx->ShownAt(first, QPoint(20, 12)), second);
    }

    void pictureIsYellowTagWithBlackName_data() { AddKindRows(); }

    void pictureIsYellowTagWithBlackName()
    {
        QFETCH(QString, command);
        const Kind &k = KindOf(command);
        TBitmap picture;
        QVERIFY(picture.LoadFromResourceName(k.resource));
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(43, 25));
        const QImage img = ToQImage(picture.Image());
        int yellow = 0, black = 0;
        // Leaves out the outermost row and column on each side: 41 by 23 pixels remain, 943 in
        // all. As each must be yellow or black, more than 600 yellow ones leave at most 342 for
        // the name.
        for (int y = 1; y < 24; ++y)
            for (int x = 1; x < 42; ++x) {
                // Alpha is forced to 0xFF because only the colour matters here.
                const QRgb p = img.pixel(x, y) | 0xFF000000u;
                QVERIFY2(p == Yellow || p == Black, qPrintable(QStringLiteral("(%1,%2) neither yellow nor black").arg(x).arg(y)));
                (p == Yellow ? yellow : black)++;
            }
        QVERIFY(black > 20);  // the name is written
        QVERIFY(yellow > 600); // on a yellow field

        // Each kind has a name of its own.
        for (const Kind &other : Kinds) {
            if (&other == &k)
                continue;
            TBitmap otherPicture;
            QVERIFY(otherPicture.LoadFromResourceName(other.resource));
            QVERIFY2(ToQImage(otherPicture.Image()) != img, other.resource);
        }
    }

    // What a pupil reads on each tag made from the menu.
    void tagShowsItsMaterialsName_data() { AddKindRows(); }

    void tagShowsItsMaterialsName()
    {
        QFETCH(QString, command);
        const Kind &k = KindOf(command);
        fx->Action(k.action)->trigger();
        // Cuts out exactly the new label: it is placed at (1, 1) and measures 43 by 25.
        const QImage tag = fx->ShownBench().copy(1, 1, 43, 25);
        const QString read = ReadTag(tag);
        // The words are Greek and stored as UTF-8, so fromLatin1, which serves for the command
        // names, would garble them.
        QVERIFY2(read == QString::fromUtf8(k.word), qPrintable(QStringLiteral("the tag reads \"%1\"").arg(read)));
    }

    void withoutPictureShowsItsMessage_data() { AddKindRows(); }

    void withoutPictureShowsItsMessage()
    {
        QFETCH(QString, command);
        const Kind &k = KindOf(command);
        // Must come before the command, because the label looks for its picture while it is being
        // created.
        TBitmap::SetUnavailableForTesting({k.resource});
        fx->Action(k.action)->trigger();
        // Comparing the whole list also proves that there is just one message, for example
        // "IronLabel image not loaded".
        QCOMPARE(fx->Messages, QStringList{QString::fromLatin1(k.resource) + QStringLiteral(" image not loaded")});
        TMaterialLabel *label = fx->Items<TMaterialLabel>().front();
        QVERIFY(k.isClass(label));
        QVERIFY(!label->FBitmap);
        QCOMPARE(QSize(label->Width(), label->Height()), QSize(64, 64));
        // Without a picture a black edge and a white inside are drawn: column 0 is on the edge,
        // (30, 30) well within it.
        QCOMPARE(fx->ShownPixel(label, 0, 10), Black);
        QCOMPARE(fx->ShownPixel(label, 30, 30), QRgb(0xFFFFFFFFu));

        // Moving and deleting work as usual.
        fx->Drag(Qt::LeftButton, fx->At(label, 30, 30), fx->At(label, 30, 30) + QPoint(100, 60));
        QCOMPARE(Pos(label), QPoint(101, 61));
        fx->RightDragOnto(label, QPoint(30, 30), fx->Bin(), QPoint(50, 60));
        fx->Settle();
        QVERIFY(fx->Items<TMaterialLabel>().empty());
        // Still the one message from the creation: neither the move nor the deletion adds another.
        QCOMPARE(fx->Messages.size(), 1);
    }

    void refusesEveryDrop_data()
    {
        QTest::addColumn<QString>("source");
        // These names also choose the branch in the test below, where "ruler" is the final else; a
        // new name needs a branch of its own or it will drag a ruler.
        for (const char *s : {"rod", "lit burner", "paper", "label", "stopwatch", "ruler"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }

    void refusesEveryDrop()
    {
        QFETCH(QString, source);
        TCopperLabel *label = fx->Add<TCopperLabel>(40, 250);
        TGraphicControl *dragged = nullptr;
        // Where the item is gripped, in its own coordinates; the burner and the paper replace it
        // with a point of their own.
        QPoint grip(5, 20);
        if (source == "rod") {
            dragged = fx->Add<TCopper>(250, 20);
        } else if (source == "lit burner") {
            auto *burner = fx->Add<TBunsen>(250, 20);
            burner->SetLit(true);
            dragged = burner;
            grip = QPoint(18, 30);
        } else if (source == "paper") {
            dragged = fx->Add<TPaper>(150, 20);
            grip = QPoint(140, 70);
        } else if (source == "label") {
            dragged = fx->Add<TZincLabel>(250, 20);
        } else if (source == "stopwatch") {
            dragged = fx->Add<TSmallClock>(250, 20);
        } else {
            dragged = fx->Add<TRuler>(250, 20);
        }
        // Taken before the drag, so that the checks afterwards show the item back in its place and
        // nothing added or removed.
        const QPoint sourcePos = Pos(dragged);
        const size_t items = fx->Box()->Components().size();

        // (20, 12) is near the middle of the 43 by 25 label, so the extra pixel of movement in
        // RightDragOver still ends on it.
        QVERIFY2(RightDragOver(dragged, grip, label, QPoint(20, 12)), "the label did not refuse");

        QCOMPARE(fx->Box()->Components().size(), items);
        QCOMPARE(Pos(dragged), sourcePos);
        QVERIFY(dragged->FocusRects().empty());
        QCOMPARE(Pos(label), QPoint(40, 250));
        QVERIFY(label->FocusRects().empty());
        QCOMPARE(fx->ShownPixel(label, 3, 3), Yellow);
        // The cast succeeds only in the "rod" row; there the rod must not have become attached to
        // anything.
        if (auto *rod = dynamic_cast<TRod *>(dragged))
            QVERIFY(!rod->FPaper && !rod->FBunsen);
        QVERIFY(fx->Messages.isEmpty());
    }

    void showsNoHint()
    {
        fx->Action("CopperLab")->trigger();
        TMaterialLabel *label = fx->Items<TMaterialLabel>().front();
        QVERIFY(label->Hint().empty());
        QVERIFY(!label->ShowHint());
        QVERIFY(fx->HintAt(label, QPoint(20, 12)).isEmpty());
    }

    void recallChangesNothing()
    {
        TIronLabel *label = fx->Add<TIronLabel>(60, 40);
        // A right press saves nothing either.
        fx->Click(Qt::RightButton, fx->At(label, 10, 10));
        QVERIFY(label->FocusRects().empty());
        fx->Drag(Qt::LeftButton, fx->At(label, 10, 10), fx->At(label, 10, 10) + QPoint(50, 30));
        QCOMPARE(Pos(label), QPoint(110, 70));
        // The whole window is compared, so a change anywhere in it is noticed and not only a move
        // of the label.
        const QImage before = fx->Grab();
        label->Perform(WM_USER, 0, 0);
        QCOMPARE(Pos(label), QPoint(110, 70));
        QCOMPARE(fx->Grab(), before);
        QVERIFY(fx->Messages.isEmpty());
    }

    void leftMoveEndsOnlyOnLeftRelease()
    {
        TGlassLabel *label = fx->Add<TGlassLabel>(60, 40);
        // The label keeps its distance from the pointer, so each expected place is (60, 40) plus
        // the offset from this point.
        const QPoint from = fx->At(label, 10, 10);
        fx->Press(Qt::LeftButton, from);
        QVERIFY(label->FDragging);
        fx->Move(from + QPoint(20, 10));
        QCOMPARE(Pos(label), QPoint(80, 50));
        // Another button pressed and released in the middle of the move must not end it.
        fx->Press(Qt::MiddleButton, from + QPoint(20, 10));
        fx->Release(Qt::MiddleButton, from + QPoint(20, 10));
        QVERIFY(label->FDragging);
        fx->Move(from + QPoint(40, 30));
        QCOMPARE(Pos(label), QPoint(100, 70));
        // The release is 5 pixels beyond the last move in both directions, and the label goes
        // there too: (60 + 45, 40 + 35) is (105, 75).
        fx->Release(Qt::LeftButton, from + QPoint(45, 35));
        QVERIFY(!label->FDragging);
        QCOMPARE(Pos(label), QPoint(105, 75));
        // With the button up, the pointer no longer takes the label along.
        fx->Move(from + QPoint(90, 90));
        QCOMPARE(Pos(label), QPoint(105, 75));
    }

    void leftPressBringsAboveEverything()
    {
        TCarbonLabel *label = fx->Add<TCarbonLabel>(60, 100);
        TPaper *paper = fx->Add<TPaper>(80, 80);   // covers the label from its column 20 on
        TCopper *rod = fx->Add<TCopper>(90, 60);   // over columns 30..39
        TSmallClock *clock = fx->Add<TSmallClock>(40, 110); // over its left part, rows 10..
        auto topAt = [&](int x, int y) { return fx->ShownAt(label, QPoint(x, y)); };
        // The three spots are in the label's coordinates. (25, 5) is (85, 105) on the bench, under
        // the paper but left of the rod; (35, 5) is under the rod as well; (5, 15) is under the
        // stopwatch only.
        QCOMPARE(topAt(25, 5), paper);
        QCOMPARE(topAt(35, 5), rod);
        QCOMPARE(topAt(5, 15), clock);

        // Column 10 is left of the paper and row 5 above the stopwatch, so the press meets the
        // label itself. As the pointer does not move, only the order changes.
        fx->Click(Qt::LeftButton, fx->At(label, 10, 5));
        QCOMPARE(Pos(label), QPoint(60, 100));
        QCOMPARE(topAt(25, 5), label);
        QCOMPARE(topAt(35, 5), label);
        QCOMPARE(topAt(5, 15), label);
        QCOMPARE(fx->ShownPixel(label, 25, 3), Yellow);
        QCOMPARE(fx->ShownPixel(label, 35, 3), Yellow);
        QCOMPARE(fx->ShownPixel(label, 5, 20), Yellow);

        // Pressing the paper sends it beneath: the label stays above it.
        fx->Click(Qt::LeftButton, fx->At(paper, 200, 100));
        QCOMPARE(topAt(25, 5), label);
    }

    void followsNoRod()
    {
        TPaper *paper = fx->Add<TPaper>(150, 60);
        TCopper *rod = fx->Add<TCopper>(20, 30);
        // A left move gives the rod its home place.
        fx->Drag(Qt::LeftButton, fx->At(rod, 5, 20), fx->At(rod, 5, 20) + QPoint(20, 10));
        QCOMPARE(Pos(rod), QPoint(40, 40));
        fx->RightDragOnto(rod, QPoint(5, 20), paper, QPoint(26, 70));
        QCOMPARE(rod->FPaper, paper);
        // The slot decides where the rod stands, so the place is read back and the labels are set
        // out from it.
        const QPoint standing = Pos(rod);

        // One label beside the rod on the paper, one lying across it.
        TAluminiumLabel *beside = fx->Add<TAluminiumLabel>(standing.x() + 20, standing.y() + 20);
        TZincLabel *across = fx->Add<TZincLabel>(standing.x() - 15, standing.y() + 100);
        // The expected places come from `standing`, which is fixed before any of the moves, so the
        // same check serves after each step.
        auto unmoved = [&] {
            QCOMPARE(Pos(beside), QPoint(standing.x() + 20, standing.y() + 20));
            QCOMPARE(Pos(across), QPoint(standing.x() - 15, standing.y() + 100));
        };

        // The paper carries its rod along, not the labels.
        fx->Drag(Qt::LeftButton, fx->At(paper, 250, 120), fx->At(paper, 250, 120) + QPoint(30, 10));
        QCOMPARE(Pos(rod), standing + QPoint(30, 10));
        unmoved();

        // Lifting the rod off sends it home; the labels stay.
        fx->Click(Qt::LeftButton, fx->At(rod, 5, 3));
        // The rod returns to the (40, 40) its left move gave it, not to the (20, 30) where it was
        // added.
        QVERIFY(!rod->FPaper);
        QCOMPARE(Pos(rod), QPoint(40, 40));
        unmoved();

        // A free rod moved across them leaves them too.
        fx->Drag(Qt::LeftButton, fx->At(rod, 5, 20), fx->At(rod, 5, 20) + QPoint(120, 60));
        QCOMPARE(Pos(rod), QPoint(160, 100));
        unmoved();
        QVERIFY(fx->Messages.isEmpty());
    }

    void rightDragEndsOnBinOrLeavesIt_data()
    {
        QTest::addColumn<QString>("endsOver");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("bin") << "bin" << true;
        QTest::newRow("bare workbench") << "workbench" << false;
        QTest::newRow("a rod") << "rod" << false;
        QTest::newRow("under the threshold") << "threshold" << false;
    }

    void rightDragEndsOnBinOrLeavesIt()
    {
        QFETCH(QString, endsOver);
        QFETCH(bool, deleted);
        // A bystander of the same class: it must remain in every row, which shows that the bin
        // takes the dragged label and not just some copper label.
        TCopperLabel *other = fx->Add<TCopperLabel>(20, 20);
        TCopperLabel *label = fx->Add<TCopperLabel>(120, 40);
        TCopper *rod = fx->Add<TCopper>(300, 30);
        const QPoint from = fx->At(label, 20, 12);
        // (3, -3) is too short to begin a drag. The last branch serves "workbench" and goes to
        // (200, 202) on the bench, away from the rod.
        const QPoint to = endsOver == "bin"         ? fx->At(fx->Bin(), 50, 60)
                          : endsOver == "rod"       ? fx->At(rod, 5, 60)
                          : endsOver == "threshold" ? from + QPoint(3, -3)
                                                    : from + QPoint(60, 150);
        fx->Drag(Qt::RightButton, from, to);
        fx->Settle();

        // After a drop on the bin the label is gone, so its pointer may only be looked up here;
        // reading its members has to wait for the !deleted branch.
        QCOMPARE(!fx->Holds(label), deleted);
        const auto labels = fx->Items<TCopperLabel>();
        QCOMPARE(labels.size(), size_t(deleted ? 1 : 2));
        QCOMPARE(labels.front(), other);
        if (!deleted) {
            QCOMPARE(Pos(label), QPoint(120, 40));
            QVERIFY(label->FocusRects().empty());
        }
        QCOMPARE(Pos(rod), QPoint(300, 30));
        QCOMPARE(Pos(other), QPoint(20, 20));
        QVERIFY(fx->Bin());
        QVERIFY(fx->Messages.isEmpty());
    }
};

// Supplies main(), which runs the private slots in the order they are declared. The .moc file is
// included after it because a Q_OBJECT class defined in a .cpp file needs its generated code in
// the same unit.
QTEST_MAIN(TestLabels)
#include "test_labels.moc"
