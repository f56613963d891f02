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

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace kalorix;
using namespace kalorix::test;

namespace {

const ItemClass MarkerClass{"CopperLabel", 1, Transparency::Opaque, nullptr, "Marker image not loaded",
                            false, false, false, false};

// An item that notes its own end in the sound record, and whether the sound
// still played then, so that the order of "stop" and destruction can be read
// off one list.
class DestructionMarker final : public BenchItem {
public:
    DestructionMarker(TScrollBox *owner, QStringList *record) : BenchItem(owner, MarkerClass), FRecord(record) {}
    ~DestructionMarker() override
    {
        FRecord->append(Sound::Playing() ? QStringLiteral("destroyed, playing") : QStringLiteral("destroyed, silent"));
    }

private:
    QStringList *FRecord;
};

struct Command {
    const char *Name;
    QAction *TKalorixForm::*Action;
    bool (*IsRightClass)(const TGraphicControl *);
};

template <class T> bool Is(const TGraphicControl *c)
{
    return dynamic_cast<const T *>(c) != nullptr;
}

const Command Commands[] = {
    {"paper", &TKalorixForm::CMPaper, Is<TPaper>},
    {"bunsen", &TKalorixForm::CMBunsen, Is<TBunsen>},
    {"stopwatch", &TKalorixForm::CMClock, Is<TSmallClock>},
    {"ruler", &TKalorixForm::CMRuler, Is<TRuler>},
    {"aluminium label", &TKalorixForm::AluminiumLab, Is<TAluminiumLabel>},
    {"iron label", &TKalorixForm::IronLab, Is<TIronLabel>},
    {"copper label", &TKalorixForm::CopperLab, Is<TCopperLabel>},
    {"zinc label", &TKalorixForm::ZincLab, Is<TZincLabel>},
    {"glass label", &TKalorixForm::GlassLab, Is<TGlassLabel>},
    {"carbon label", &TKalorixForm::CarbonLab, Is<TCarbonLabel>},
    {"aluminium rod", &TKalorixForm::CMAluminium, Is<TAluminium>},
    {"iron rod", &TKalorixForm::CMIron, Is<TIron>},
    {"copper rod", &TKalorixForm::CMCopper, Is<TCopper>},
    {"glass rod", &TKalorixForm::CMGlass, Is<TGlass>},
    {"zinc rod", &TKalorixForm::CMZinc, Is<TZinc>},
    {"carbon rod", &TKalorixForm::CMCarbon, Is<TCarbon>},
};

QPoint Corner(BenchFixture &f, const TGraphicControl *bin)
{
    return QPoint(f.Box()->Width() - bin->Width(), f.Box()->Height() - bin->Height());
}

QWidget *ShownAt(BenchFixture &f, QPoint benchPoint)
{
    return f.Box()->Content()->childAt(benchPoint);
}

void ClickButton(BenchFixture &f, QToolButton *b, QPoint local)
{
    f.Click(Qt::LeftButton, b->mapTo(&f.Form(), local));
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
    void clearingEmptyBench();
    void clearingStopsSoundFirstAndLeavesNothing();
    void commandsAfterClearing();
    void binPlaceComputedOnlyAtSetup();
    void binWithoutPictureStillInCorner();
};

void TestMainWindow::layout()
{
    BenchFixture f;
    TKalorixForm &w = f.Form();

    QCOMPARE(w.windowTitle(), QStringLiteral("Θερμική αγωγιμότητα"));
    QVERIFY(w.isWindow());
    QCOMPARE(w.size(), QSize(576, 343));

    QCOMPARE(w.ScrollBoxPanel->geometry(), QRect(0, 0, 36, 343));
    QCOMPARE(f.Box()->geometry(), QRect(36, 0, 540, 343));
    QCOMPARE(f.Box()->parentWidget(), &w);

    QCOMPARE(w.CleanSB->parentWidget(), w.ScrollBoxPanel);
    QCOMPARE(w.CleanSB->geometry(), QRect(1, 1, 34, 34));
    QCOMPARE(w.CleanSB->toolTip(), QStringLiteral("Καθάρισμα εργαστηρίου"));
    QVERIFY(!w.CleanSB->icon().isNull());
    QCOMPARE(w.CleanSB->iconSize(), QSize(34, 34));
    QVERIFY(w.CleanSB->autoRaise());

    QCOMPARE(w.SubstancesSB->parentWidget(), w.ScrollBoxPanel);
    QCOMPARE(w.SubstancesSB->geometry(), QRect(1, 37, 34, 34));
    QCOMPARE(w.SubstancesSB->toolTip(), QStringLiteral("Υλικά εργαστηρίου"));
    QVERIFY(!w.SubstancesSB->icon().isNull());
    QCOMPARE(w.SubstancesSB->iconSize(), QSize(32, 32));
    QVERIFY(w.SubstancesSB->autoRaise());

    // The workbench is white where nothing lies; the strip is not.
    const QImage shot = f.Grab();
    const qreal dpr = shot.devicePixelRatio();
    QCOMPARE(shot.pixel(QPoint(200, 150) * dpr) | 0xFF000000u, clWhite);
    QVERIFY((shot.pixel(QPoint(18, 200) * dpr) | 0xFF000000u) != clWhite);
}

void TestMainWindow::menuEntries()
{
    BenchFixture f;
    TKalorixForm &w = f.Form();

    struct Entry {
        QAction *Action;
        const char *Caption;
        bool Icon;
    };
    const QList<QAction *> top = w.Substancespopup->actions();
    const Entry expectedTop[] = {
        {w.CMPaper, "Θερμοσκοπικό χαρτί", true},
        {w.CMBunsen, "Λύχνος", true},
        {w.CMClock, "Χρονόμετρο", true},
        {w.CMRuler, "Χάρακας", true},
        {w.N2->menuAction(), "Ετικέτες", true},
        {w.N1, "", false},
        {w.CMAluminium, "'Ελασμα αργιλίου", true},
        {w.CMIron, "Έλασμα σιδήρου", true},
        {w.CMCopper, "Έλασμα χαλκού", true},
        {w.CMGlass, "Γυάλινη ράβδος", true},
        {w.CMZinc, "Έλασμα ψευδαργύρου", true},
        {w.CMCarbon, "Ράβδος γραφίτη", true},
    };
    QCOMPARE(top.size(), qsizetype(std::size(expectedTop)));
    for (qsizetype i = 0; i < top.size(); ++i) {
        const Entry &e = expectedTop[i];
        QVERIFY2(top[i] == e.Action, qPrintable(QStringLiteral("entry %1").arg(i)));
        QCOMPARE(top[i]->text(), QString::fromUtf8(e.Caption));
        QCOMPARE(top[i]->icon().isNull(), !e.Icon);
        if (e.Icon)
            QVERIFY(top[i]->icon().availableSizes().contains(QSize(16, 16)));
        QVERIFY(top[i]->shortcut().isEmpty());
    }
    QVERIFY(w.N1->isSeparator());
    QVERIFY(!w.N2->menuAction()->isSeparator());
    // A straight apostrophe and an unaccented capital epsilon, unlike its neighbours.
    QCOMPARE(w.CMAluminium->text().at(0), QChar(u'\''));
    QCOMPARE(w.CMAluminium->text().at(1), QChar(0x0395));
    QCOMPARE(w.CMIron->text().at(0), QChar(0x0388));

    const QList<QAction *> labels = w.N2->actions();
    const Entry expectedLabels[] = {
        {w.AluminiumLab, "\"Αργίλιο\"", false},
        {w.IronLab, "\"Σίδηρος\"", false},
        {w.CopperLab, "\"Χαλκός\"", false},
        {w.ZincLab, "\"Ψευδάργυρος\"", false},
        {w.GlassLab, "\"Γυαλί\"", false},
        {w.CarbonLab, "\"Γραφίτης\"", false},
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
    TKalorixForm &w = f.Form();

    QCOMPARE(w.MenuPosition(), w.mapToGlobal(QPoint(0, 0)) + QPoint(38, 39));

    // Wherever on the button it is clicked, the menu opens at the same place.
    for (const QPoint on : {QPoint(3, 3), QPoint(30, 30)}) {
        ClickButton(f, w.SubstancesSB, on);
        QTRY_VERIFY(w.Substancespopup->isVisible());
        QCOMPARE(w.Substancespopup->pos(), w.MenuPosition());
        w.Substancespopup->hide();
        f.Settle();
    }

    // It follows the window.
    w.move(120, 80);
    f.Settle();
    QCOMPARE(w.MenuPosition(), w.mapToGlobal(QPoint(0, 0)) + QPoint(38, 39));
    ClickButton(f, w.SubstancesSB, QPoint(17, 17));
    QTRY_VERIFY(w.Substancespopup->isVisible());
    QCOMPARE(w.Substancespopup->pos(), w.mapToGlobal(QPoint(38, 39)));
    w.Substancespopup->hide();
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
    QVERIFY(bin->Widget()->isVisible());
    // Flush in the corner: no scroll bar is needed for it.
    QCOMPARE(f.Box()->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(f.Box()->verticalScrollBar()->maximum(), 0);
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
    f.Form().CMPaper->trigger();
    QCOMPARE(f.Box()->Components().size(), size_t(2));

    (f.Form().*c.Action)->trigger();

    QCOMPARE(f.Box()->Components().size(), size_t(3));
    TGraphicControl *item = f.Box()->Components().back();
    QVERIFY(c.IsRightClass(item));
    QCOMPARE(item->Owner(), f.Box());
    QCOMPARE(item->Widget()->parentWidget(), f.Box()->Content());
    QVERIFY(item->Widget()->isVisible());
    QCOMPARE(Place(item), QPoint(1, 1));
    QCOMPARE(ShownAt(f, QPoint(3, 3)), item->Widget()); // on top of the earlier paper
    QVERIFY(f.Messages.isEmpty());
}

void TestMainWindow::clearingEmptyBench()
{
    BenchFixture f;
    const QPointer<TScrollBox> oldBox = f.Box();
    const QPointer<QWidget> oldBin = f.Bin()->Widget();

    ClickButton(f, f.Form().CleanSB, QPoint(17, 17));
    f.Settle();

    QVERIFY(oldBox.isNull());
    QVERIFY(oldBin.isNull());
    QVERIFY(f.Box());
    QCOMPARE(f.Box()->parentWidget(), &f.Form());
    QVERIFY(f.Box()->isVisible());
    QCOMPARE(f.Box()->geometry(), QRect(36, 0, 540, 343));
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
    std::vector<QPointer<QWidget>> widgets;
    for (TGraphicControl *c : f.Box()->Components())
        widgets.emplace_back(c->Widget());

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
    for (const QPointer<QWidget> &w : widgets)
        QVERIFY(w.isNull());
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
    f.Form().CMCopper->trigger();
    f.Form().CleanSBClick();
    f.Settle();
    TScrollBox *box = f.Box();

    std::vector<TGraphicControl *> made;
    for (QAction *a : {f.Form().CMPaper, f.Form().CMBunsen, f.Form().CMIron, f.Form().ZincLab, f.Form().CMRuler}) {
        a->trigger();
        TGraphicControl *item = box->Components().back();
        QCOMPARE(item->Owner(), box);
        QCOMPARE(Place(item), QPoint(1, 1));
        QCOMPARE(ShownAt(f, QPoint(2, 2)), item->Widget()); // on top of all before it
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

    f.Form().resize(700, 450);
    f.Settle();
    QCOMPARE(f.Box()->size(), QSize(664, 450));
    QCOMPARE(Place(bin), first);

    f.Form().CleanSBClick();
    f.Settle();
    bin = f.Bin();
    QCOMPARE(Place(bin), QPoint(664 - 100, 450 - 120));

    // Shrunk, the window keeps the bin where it was and scrolls to it.
    f.Form().resize(400, 250);
    f.Settle();
    QCOMPARE(Place(bin), QPoint(564, 330));
    QVERIFY(f.Box()->horizontalScrollBar()->maximum() > 0);
    QVERIFY(f.Box()->verticalScrollBar()->maximum() > 0);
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
