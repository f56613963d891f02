// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its layout, the apparatus menu and its commands, the
// waste bin of a fresh workbench and the clearing of the bench.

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

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace kalorix;
using namespace kalorix::test;

namespace {

const ItemClass MarkerClass{"CopperLabel", 1, Transparency::Opaque, nullptr, "Marker image not loaded",
                            false, false, false, false, BinRule::Takes, "marker"};

// An item that notes its own end in the sound record, and whether the sound
// still played then, so that the order of "stop" and destruction can be read
// off one list.
class DestructionMarker final : public BenchItem {
public:
    DestructionMarker(TScrollBox *owner, QStringList *record) : BenchItem(owner, MarkerClass), FRecord(record)
    {
        ++Alive;
    }
    static inline int Alive = 0;

    ~DestructionMarker() override
    {
        --Alive;
        FRecord->append(Sound::Playing() ? QStringLiteral("destroyed, playing") : QStringLiteral("destroyed, silent"));
    }

private:
    QStringList *FRecord;
};

// How an item's picture shows on the bench.
enum class Look {
    Opaque,     // the picture as it is
    SeeThrough, // its white lets what lies beneath show
    Stopwatch,  // frame 1 with the display written on it
};

struct Command {
    const char *Name;
    const char *Action;
    bool (*IsRightClass)(const TGraphicControl *);
    const char *Picture;
    int Frames;
    Look Shown;
    const char *Hint; // nullptr: none
};

template <class T> bool Is(const TGraphicControl *c)
{
    return dynamic_cast<const T *>(c) != nullptr;
}

const Command Commands[] = {
    {"paper", "CMPaper", Is<TPaper>, "PAPER4", 1, Look::Opaque, "Θερμοσκοπικό χαρτί"},
    {"bunsen", "CMBunsen", Is<TBunsen>, "BUNSEN", 4, Look::SeeThrough, nullptr},
    {"stopwatch", "CMClock", Is<TSmallClock>, "SMALLCLOCK", 3, Look::Stopwatch, nullptr},
    {"ruler", "CMRuler", Is<TRuler>, "RULER", 1, Look::SeeThrough, "Χάρακας"},
    {"aluminium label", "AluminiumLab", Is<TAluminiumLabel>, "ALUMINIUMLABEL", 1, Look::Opaque, nullptr},
    {"iron label", "IronLab", Is<TIronLabel>, "IRONLABEL", 1, Look::Opaque, nullptr},
    {"copper label", "CopperLab", Is<TCopperLabel>, "COPPERLABEL", 1, Look::Opaque, nullptr},
    {"zinc label", "ZincLab", Is<TZincLabel>, "ZINCLABEL", 1, Look::Opaque, nullptr},
    {"glass label", "GlassLab", Is<TGlassLabel>, "GLASSLABEL", 1, Look::Opaque, nullptr},
    {"carbon label", "CarbonLab", Is<TCarbonLabel>, "CARBONLABEL", 1, Look::Opaque, nullptr},
    {"aluminium rod", "CMAluminium", Is<TAluminium>, "ALUMINIUM", 1, Look::Opaque, "Αργίλιο"},
    {"iron rod", "CMIron", Is<TIron>, "IRON4", 1, Look::Opaque, "Σίδηρος"},
    {"copper rod", "CMCopper", Is<TCopper>, "COPPER4", 1, Look::Opaque, "Χαλκός"},
    {"glass rod", "CMGlass", Is<TGlass>, "GLASS4", 1, Look::Opaque, "Γυαλί"},
    {"zinc rod", "CMZinc", Is<TZinc>, "ZINC", 1, Look::Opaque, "Ψευδάργυρος"},
    {"carbon rod", "CMCarbon", Is<TCarbon>, "CARBON", 1, Look::Opaque, "Γραφίτης"},
};

// What an item made by a command looks like laid over `beneath`.
QImage LaidOver(const Command &c, const QImage &beneath)
{
    if (c.Shown == Look::Stopwatch)
        return StopwatchLook(1, QStringLiteral("00:00"));
    const QImage picture = StripFrame(PictureFile(QString::fromLatin1(c.Picture)), c.Frames, 1);
    if (c.Shown == Look::Opaque)
        return picture;
    QImage look = beneath;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                look.setPixel(x, y, picture.pixel(x, y));
    return look;
}

// The bench scrolled as a user does it: a paper dragged past the
// bottom-right corner of the view, the wheel turned down, the horizontal
// bar's page area clicked. Returns how far it is scrolled.
QPoint ScrollAway(BenchFixture &f)
{
    f.ChooseFromMenu("CMPaper");
    TPaper *paper = f.Items<TPaper>().back();
    const QPoint corner = f.View()->viewport()->mapTo(&f.Win(), QPoint(f.View()->viewport()->width() - 5,
                                                                           f.View()->viewport()->height() - 5));
    f.Drag(Qt::LeftButton, f.At(paper, 10, 10), corner);
    f.Wheel(f.AtBench(200, 100), 20);
    f.ClickScrollBar(Qt::Horizontal, QStyle::SC_ScrollBarAddPage);
    return f.View()->ScrollOffset();
}

QPoint Corner(BenchFixture &f, const TGraphicControl *bin)
{
    return QPoint(f.Box()->Width() - bin->Width(), f.Box()->Height() - bin->Height());
}

// Whether an icon shows, at its own size, the picture of that file.
bool SameIcon(const QIcon &icon, const QString &file)
{
    const QImage want = QImage(file).convertToFormat(QImage::Format_ARGB32);
    return !want.isNull() && icon.pixmap(want.size(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32) == want;
}

void ClickButton(BenchFixture &f, QToolButton *b, QPoint local)
{
    f.Click(Qt::LeftButton, b->mapTo(&f.Win(), local));
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void menuEntries();
    void menuOpensBesideStrip();
    void startsWithBinInCorner();
    void commandCreatesItem_data();
    void commandCreatesItem();
    void commandCreatesItemWhereTheUserLooks_data();
    void commandCreatesItemWhereTheUserLooks();
    void clearingAScrolledBench();
    void clearingEmptyBench();
    void clearingStopsSoundFirstAndLeavesNothing();
    void commandsAfterClearing();
    void binPlaceComputedOnlyAtSetup();
    void binWithoutPictureStillInCorner();
};

void TestMainWindow::layout()
{
    BenchFixture f;
    qt::FormWindow &w = f.Win();

    QCOMPARE(w.windowTitle(), QStringLiteral("Θερμική αγωγιμότητα"));
    QVERIFY(w.isWindow());
    QCOMPARE(w.size(), QSize(576, 343));

    QCOMPARE(w.Strip()->geometry(), QRect(0, 0, 36, 343));
    QCOMPARE(f.View()->geometry(), QRect(36, 0, 540, 343));
    QCOMPARE(f.View()->parentWidget(), &w);
    QCOMPARE(f.View()->Box(), f.Box());
    QCOMPARE(f.Box()->Width(), 540);
    QCOMPARE(f.Box()->Height(), 343);

    QCOMPARE(w.Button("CleanSB")->parentWidget(), w.Strip());
    QCOMPARE(w.Button("CleanSB")->geometry(), QRect(1, 1, 34, 34));
    QCOMPARE(w.Button("CleanSB")->toolTip(), QStringLiteral("Καθάρισμα εργαστηρίου"));
    QVERIFY(SameIcon(w.Button("CleanSB")->icon(), QStringLiteral(":/glyphs/CLEAN.png")));
    QCOMPARE(w.Button("CleanSB")->iconSize(), QSize(34, 34));
    QVERIFY(w.Button("CleanSB")->autoRaise());

    QCOMPARE(w.Button("SubstancesSB")->parentWidget(), w.Strip());
    QCOMPARE(w.Button("SubstancesSB")->geometry(), QRect(1, 37, 34, 34));
    QCOMPARE(w.Button("SubstancesSB")->toolTip(), QStringLiteral("Υλικά εργαστηρίου"));
    QVERIFY(SameIcon(w.Button("SubstancesSB")->icon(), QStringLiteral(":/glyphs/SUBSTANCES.png")));
    QCOMPARE(w.Button("SubstancesSB")->iconSize(), QSize(32, 32));
    QVERIFY(w.Button("SubstancesSB")->autoRaise());

    // The workbench is white where nothing lies; the strip is not.
    const QImage shot = f.Grab();
    const qreal dpr = shot.devicePixelRatio();
    QCOMPARE(shot.pixel(QPoint(200, 150) * dpr) | 0xFF000000u, clWhite);
    QVERIFY((shot.pixel(QPoint(18, 200) * dpr) | 0xFF000000u) != clWhite);
    // Below each button a lowered line, two rows, darker then lighter than
    // the strip (the clock's step and speed under one); nothing else between
    // the buttons and the strip's foot.
    const QRgb face = shot.pixel(QPoint(18, 200) * dpr);
    for (int y = 35; y < 342; ++y) {
        const bool line = y == 35 || y == 36 || y == 71 || y == 72 || y == 107 || y == 108 || y == 157 || y == 158;
        if ((y > 36 && y < 71) || (y > 72 && y < 107) || (y > 108 && y < 157))
            continue; // the apparatus button, the clock's buttons
        QCOMPARE(shot.pixel(QPoint(18, y) * dpr) != face, line);
    }
    QVERIFY(qGray(shot.pixel(QPoint(18, 35) * dpr)) < qGray(face));
    QVERIFY(qGray(shot.pixel(QPoint(18, 36) * dpr)) > qGray(face));
    QVERIFY(qGray(shot.pixel(QPoint(18, 71) * dpr)) < qGray(face));
    QVERIFY(qGray(shot.pixel(QPoint(18, 72) * dpr)) > qGray(face));
}

void TestMainWindow::menuEntries()
{
    BenchFixture f;
    qt::FormWindow &w = f.Win();
    auto a = [&f](const char *name) { return f.Action(name); };
    QMenu *labelsMenu = a("N2")->menu();
    QVERIFY(labelsMenu);

    struct Entry {
        QAction *Action;
        const char *Caption;
        const char *Icon; // the file in resources/icons, nullptr for none
    };
    const QList<QAction *> top = w.Menu()->actions();
    const Entry expectedTop[] = {
        {a("CMPaper"), "Θερμοσκοπικό χαρτί", "PAPER"},
        {a("CMBunsen"), "Λύχνος", "BUNSEN"},
        {a("CMClock"), "Χρονόμετρο", "CLOCK"},
        {a("CMRuler"), "Χάρακας", "RULER"},
        {a("N2"), "Ετικέτες", "LABELS"},
        {a("N1"), "", nullptr},
        {a("CMAluminium"), "'Ελασμα αργιλίου", "ALUMINIUM"},
        {a("CMIron"), "Έλασμα σιδήρου", "IRON"},
        {a("CMCopper"), "Έλασμα χαλκού", "COPPER"},
        {a("CMGlass"), "Γυάλινη ράβδος", "GLASS"},
        {a("CMZinc"), "Έλασμα ψευδαργύρου", "ZINC"},
        {a("CMCarbon"), "Ράβδος γραφίτη", "CARBON"},
    };
    QCOMPARE(top.size(), qsizetype(std::size(expectedTop)));
    for (qsizetype i = 0; i < top.size(); ++i) {
        const Entry &e = expectedTop[i];
        QVERIFY2(top[i] == e.Action, qPrintable(QStringLiteral("entry %1").arg(i)));
        QCOMPARE(top[i]->text(), QString::fromUtf8(e.Caption));
        QCOMPARE(top[i]->icon().isNull(), !e.Icon);
        if (e.Icon) {
            QVERIFY(top[i]->icon().availableSizes().contains(QSize(16, 16)));
            QVERIFY2(SameIcon(top[i]->icon(), QStringLiteral(":/icons/%1.png").arg(QLatin1String(e.Icon))), e.Icon);
        }
        QVERIFY(top[i]->shortcut().isEmpty());
    }
    QVERIFY(a("N1")->isSeparator());
    QVERIFY(!a("N2")->isSeparator());
    // A straight apostrophe and an unaccented capital epsilon, unlike its neighbours.
    QCOMPARE(a("CMAluminium")->text().at(0), QChar(u'\''));
    QCOMPARE(a("CMAluminium")->text().at(1), QChar(0x0395));
    QCOMPARE(a("CMIron")->text().at(0), QChar(0x0388));

    const QList<QAction *> labels = labelsMenu->actions();
    const Entry expectedLabels[] = {
        {a("AluminiumLab"), "\"Αργίλιο\"", nullptr},
        {a("IronLab"), "\"Σίδηρος\"", nullptr},
        {a("CopperLab"), "\"Χαλκός\"", nullptr},
        {a("ZincLab"), "\"Ψευδάργυρος\"", nullptr},
        {a("GlassLab"), "\"Γυαλί\"", nullptr},
        {a("CarbonLab"), "\"Γραφίτης\"", nullptr},
    };
    QCOMPARE(labels.size(), qsizetype(std::size(expectedLabels)));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        QVERIFY2(labels[i] == expectedLabels[i].Action, qPrintable(QStringLiteral("label %1").arg(i)));
        QCOMPARE(labels[i]->text(), QString::fromUtf8(expectedLabels[i].Caption));
        QVERIFY(labels[i]->icon().isNull());
        QVERIFY(labels[i]->shortcut().isEmpty());
    }
}

void TestMainWindow::menuOpensBesideStrip()
{
    BenchFixture f;
    qt::FormWindow &w = f.Win();

    QCOMPARE(w.MenuPosition(), w.mapToGlobal(QPoint(0, 0)) + QPoint(38, 39));

    // Wherever on the button it is clicked, the menu opens at the same place.
    for (const QPoint on : {QPoint(3, 3), QPoint(30, 30)}) {
        ClickButton(f, w.Button("SubstancesSB"), on);
        QTRY_VERIFY(w.Menu()->isVisible());
        QCOMPARE(w.Menu()->pos(), w.MenuPosition());
        w.Menu()->hide();
        f.Settle();
    }

    // It follows the window.
    w.move(120, 80);
    f.Settle();
    QCOMPARE(w.MenuPosition(), w.mapToGlobal(QPoint(0, 0)) + QPoint(38, 39));
    ClickButton(f, w.Button("SubstancesSB"), QPoint(17, 17));
    QTRY_VERIFY(w.Menu()->isVisible());
    QCOMPARE(w.Menu()->pos(), w.mapToGlobal(QPoint(38, 39)));
    w.Menu()->hide();
    f.Settle();
    QCOMPARE(f.Box()->Components().size(), size_t(1)); // opening it created nothing
}

void TestMainWindow::startsWithBinInCorner()
{
    BenchFixture f;
    QCOMPARE(f.Box()->Components().size(), size_t(1));
    TWastesBox *bin = f.Bin();
    QVERIFY(bin);
    QCOMPARE(Place(bin), QPoint(440, 223));
    QCOMPARE(Place(bin), Corner(f, bin));
    QVERIFY(bin->Visible());
    QCOMPARE(f.ShownAt(QPoint(490, 283)), Ctl(bin));
    // Flush in the corner: no scroll bar is needed for it.
    QCOMPARE(f.View()->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(f.View()->verticalScrollBar()->maximum(), 0);
    QVERIFY(f.Messages.isEmpty());
}

void TestMainWindow::commandCreatesItem_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(Commands)); ++i)
        QTest::newRow(Commands[i].Name) << i;
}

void TestMainWindow::commandCreatesItem()
{
    QFETCH(int, row);
    const Command &c = Commands[row];
    BenchFixture f;
    // Something already lies at the place where new items go.
    f.Action("CMPaper")->trigger();
    QCOMPARE(f.Box()->Components().size(), size_t(2));

    f.Action(c.Action)->trigger();

    QCOMPARE(f.Box()->Components().size(), size_t(3));
    TGraphicControl *item = f.Box()->Components().back();
    QVERIFY(c.IsRightClass(item));
    QCOMPARE(item->Owner(), f.Box());
    QCOMPARE(item->Parent(), f.Box());
    QVERIFY(item->Visible());
    QCOMPARE(Place(item), QPoint(1, 1));
    QCOMPARE(f.ShownAt(QPoint(3, 3)), Ctl(item)); // on top of the earlier paper
    QVERIFY(f.Messages.isEmpty());
}

void TestMainWindow::commandCreatesItemWhereTheUserLooks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byKeys");
    for (int i = 0; i < int(std::size(Commands)); ++i) {
        QTest::newRow(qPrintable(QStringLiteral("%1, mouse").arg(QLatin1String(Commands[i].Name)))) << i << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, keys").arg(QLatin1String(Commands[i].Name)))) << i << true;
    }
}

// However far the bench is scrolled, a new item appears at the top-left
// corner of what the user sees, over what lies there; its place on the bench
// stays where it was made when the view scrolls on.
void TestMainWindow::commandCreatesItemWhereTheUserLooks()
{
    QFETCH(int, row);
    QFETCH(bool, byKeys);
    const Command &c = Commands[row];
    BenchFixture f;
    const QPoint scrolled = ScrollAway(f);
    QVERIFY2(scrolled.x() > 0 && scrolled.y() > 0, qPrintable(QStringLiteral("scrolled only to (%1, %2)")
                                                                   .arg(scrolled.x()).arg(scrolled.y())));
    // Something already lies where the new item goes.
    f.ChooseFromMenu("CMPaper");
    QCOMPARE(Place(f.Items<TPaper>().back()), scrolled + QPoint(1, 1));
    const QImage before = f.ShownBench();

    f.ChooseFromMenu(c.Action, byKeys);

    TGraphicControl *item = f.Box()->Components().back();
    QVERIFY(c.IsRightClass(item));
    QCOMPARE(f.View()->ScrollOffset(), scrolled);
    QCOMPARE(Place(item), scrolled + QPoint(1, 1));
    const QRect at(QPoint(1, 1), QSize(item->Width(), item->Height()));
    QVERIFY(f.View()->viewport()->rect().contains(at));
    QCOMPARE(f.ShownAt(scrolled + QPoint(2, 2)), Ctl(item));
    const QImage after = f.ShownBench();
    const QImage expected = LaidOver(c, before.copy(at));
    QVERIFY2(after.copy(at) == expected, qPrintable(Differences(after.copy(at), expected)));
    QImage rest = after;
    QPainter(&rest).drawImage(at.topLeft(), before.copy(at));
    QVERIFY2(rest == before, "the command changed the view outside the new item");

    // Scrolled back home, the item is shown where it was made on the bench.
    f.Wheel(f.AtBench(scrolled.x() + 200, scrolled.y() + 100), -20);
    f.ClickScrollBar(Qt::Horizontal, QStyle::SC_ScrollBarSubPage);
    QCOMPARE(f.View()->ScrollOffset(), QPoint(0, 0));
    QCOMPARE(Place(item), scrolled + QPoint(1, 1));
    const QRect now = at.translated(scrolled) & f.View()->viewport()->rect();
    QVERIFY(!now.isEmpty());
    QCOMPARE(f.ShownBench().copy(now), after.copy(now.translated(-scrolled)));

    // Scrolled again, it answers the pointer where it is shown.
    f.Wheel(f.AtBench(200, 100), 20);
    f.ClickScrollBar(Qt::Horizontal, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(f.View()->ScrollOffset(), scrolled);
    QCOMPARE(f.HintAt(item, {item->Width() / 2, item->Height() / 2}), QString::fromUtf8(c.Hint ? c.Hint : ""));
    const QPoint grip = f.At(item, item->Width() / 2, item->Height() / 2);
    QCOMPARE(grip, f.View()->viewport()->mapTo(&f.Win(), QPoint(1, 1) + QPoint(item->Width() / 2, item->Height() / 2)));
    f.Drag(Qt::LeftButton, grip, grip + QPoint(30, 20));
    QCOMPARE(Place(item), scrolled + QPoint(31, 21));
    QVERIFY(f.Messages.isEmpty());
}

// The broom on a scrolled bench: the new bench shows from its origin, and
// its bin sits flush in the bottom-right corner of the view.
void TestMainWindow::clearingAScrolledBench()
{
    BenchFixture f;
    QVERIFY(ScrollAway(f) != QPoint(0, 0));

    ClickButton(f, f.Win().Button("CleanSB"), QPoint(17, 17));
    f.Settle();

    QCOMPARE(f.View()->ScrollOffset(), QPoint(0, 0));
    QVERIFY(!f.View()->horizontalScrollBar()->isVisible());
    QVERIFY(!f.View()->verticalScrollBar()->isVisible());
    QCOMPARE(f.View()->viewport()->size(), QSize(540, 343));
    QCOMPARE(f.Box()->Components().size(), size_t(1));
    TWastesBox *bin = f.Bin();
    QVERIFY(bin);
    QCOMPARE(Place(bin), QPoint(440, 223));
    // White, and the closed bin in the corner.
    QImage expected(540, 343, QImage::Format_RGB32);
    expected.fill(Qt::white);
    const QImage closed = StripFrame(PictureFile(QStringLiteral("WASTEBOX4")), 2, 1);
    for (int y = 0; y < closed.height(); ++y)
        for (int x = 0; x < closed.width(); ++x)
            if ((closed.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                expected.setPixel(440 + x, 223 + y, closed.pixel(x, y));
    const QImage shown = f.ShownBench();
    QVERIFY2(shown == expected, qPrintable(Differences(shown, expected)));
}

void TestMainWindow::clearingEmptyBench()
{
    BenchFixture f;
    const size_t boxes = TScrollBox::All().size();

    ClickButton(f, f.Win().Button("CleanSB"), QPoint(17, 17));
    f.Settle();

    // The old workbench is gone (a new one may reuse its address).
    QCOMPARE(TScrollBox::All().size(), boxes);
    QVERIFY(f.Box());
    QCOMPARE(f.View()->Box(), f.Box());
    QVERIFY(f.View()->isVisible());
    QCOMPARE(f.View()->geometry(), QRect(36, 0, 540, 343));
    QCOMPARE(f.Box()->Components().size(), size_t(1));
    TWastesBox *bin = f.Bin();
    QVERIFY(bin);
    QCOMPARE(Place(bin), Corner(f, bin));
    QCOMPARE(Place(bin), QPoint(440, 223));
    QCOMPARE(f.Sounds, QStringList{"stop"});
}

void TestMainWindow::clearingStopsSoundFirstAndLeavesNothing()
{
    BenchFixture f;
    const int timersBefore = Timers::Count();
    // One marker made first and one made last: whichever way round the
    // bench destroys its items, a marker goes before the burner.
    auto *first = new DestructionMarker(f.Box(), &f.Sounds);
    first->SetParent(f.Box());
    auto *burner = f.Add<TBunsen>(100, 100);
    burner->SetLit(true);
    auto *clock = f.Add<TSmallClock>(200, 20);
    clock->StartTimer();
    auto *rod = f.Add<TCarbon>(300, 20);
    rod->SetHeated(true);
    f.Add<TPaper>(20, 150);
    f.Add<TGlassLabel>(60, 60);
    auto *last = new DestructionMarker(f.Box(), &f.Sounds);
    last->SetParent(f.Box());
    QCOMPARE(Timers::Count(), timersBefore + 3);
    QVERIFY(Sound::Playing());
    const qsizetype before = f.Sounds.size();
    QCOMPARE(DestructionMarker::Alive, 2);

    f.Form().CleanSBClick();
    f.Settle();

    // The clearing's own stop comes before any item is destroyed; the lit
    // burner's destructor stops once more.
    const QStringList during = f.Sounds.mid(before);
    QVERIFY2(!during.isEmpty() && during.first() == "stop", qPrintable(during.join(" | ")));
    QCOMPARE(during.count("destroyed, silent"), 2);
    QCOMPARE(during.count("stop"), 2);
    QVERIFY(!during.contains(QRegularExpression("^play")));
    QVERIFY(!Sound::Playing());

    QCOMPARE(Timers::Count(), timersBefore);
    QCOMPARE(DestructionMarker::Alive, 0);
    QCOMPARE(f.Box()->Components().size(), size_t(1));
    QVERIFY(f.Bin());

    // No timer of a destroyed item fires any more.
    const qsizetype after = f.Sounds.size();
    f.Advance(2000);
    f.Settle();
    QCOMPARE(f.Sounds.size(), after);
    QVERIFY(f.Messages.isEmpty());
}

void TestMainWindow::commandsAfterClearing()
{
    BenchFixture f;
    f.Action("CMCopper")->trigger();
    f.Form().CleanSBClick();
    f.Settle();
    TScrollBox *box = f.Box();

    std::vector<TGraphicControl *> made;
    for (QAction *a : {f.Action("CMPaper"), f.Action("CMBunsen"), f.Action("CMIron"), f.Action("ZincLab"), f.Action("CMRuler")}) {
        a->trigger();
        TGraphicControl *item = box->Components().back();
        QCOMPARE(item->Owner(), box);
        QCOMPARE(Place(item), QPoint(1, 1));
        QCOMPARE(f.ShownAt(QPoint(2, 2)), Ctl(item)); // on top of all before it
        made.push_back(item);
    }
    QCOMPARE(box->Components().size(), made.size() + 1);
    QCOMPARE(f.Items<TCopper>().size(), size_t(0));
}

void TestMainWindow::binPlaceComputedOnlyAtSetup()
{
    BenchFixture f;
    TWastesBox *bin = f.Bin();
    const QPoint first = Place(bin);

    f.Win().resize(700, 450);
    f.Settle();
    QCOMPARE(f.View()->size(), QSize(664, 450));
    QCOMPARE(Place(bin), first);

    f.Form().CleanSBClick();
    f.Settle();
    bin = f.Bin();
    QCOMPARE(Place(bin), QPoint(664 - 100, 450 - 120));

    // Shrunk, the window keeps the bin where it was and scrolls to it.
    f.Win().resize(400, 250);
    f.Settle();
    QCOMPARE(Place(bin), QPoint(564, 330));
    QVERIFY(f.View()->horizontalScrollBar()->maximum() > 0);
    QVERIFY(f.View()->verticalScrollBar()->maximum() > 0);
}

void TestMainWindow::binWithoutPictureStillInCorner()
{
    BenchFixture f;
    TBitmap::SetUnavailableForTesting({"*"});

    f.Form().CleanSBClick();
    f.Settle();

    QCOMPARE(f.Messages, QStringList{"WasteBox image not loaded"});
    TWastesBox *bin = f.Bin();
    QVERIFY(bin);
    QCOMPARE(bin->Width(), 64);
    QCOMPARE(bin->Height(), 64);
    QCOMPARE(Place(bin), QPoint(540 - 64, 343 - 64));
    QCOMPARE(f.ShownPixel(bin, 63, 63), clBlack);
    QCOMPARE(f.ShownPixel(bin, 32, 32), clWhite);

    // It takes items all the same.
    auto *label = f.Add<TIronLabel>(100, 100);
    f.RightDragOnto(label, QPoint(32, 32), bin, QPoint(32, 32));
    f.Settle();
    QVERIFY(f.Items<TIronLabel>().empty());
    QCOMPARE(f.Bin(), bin);
    QCOMPARE(f.Messages, (QStringList{"WasteBox image not loaded", "IronLabel image not loaded"}));
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
