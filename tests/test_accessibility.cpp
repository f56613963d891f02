// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench through Qt's accessibility, as a screen reader's bridge
// reads it: the items as children with their names and states, the
// keyboard's item as the focused child, and the events sent as things
// change, the whole window driven by keys.

#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "desktop/accessibility.h"
#include "platform/i18n.h"
#include "support/bench_fixture.h"
#include "support/keys.h"

#include <QAccessible>
#include <QToolButton>

using namespace kalorix;
using namespace kalorix::test;

namespace {

struct Sent {
    QAccessible::Event Type;
    QAccessible::Role Role;
    QString Name;
    QString Description;
};
std::vector<Sent> Events;

void Record(QAccessibleEvent *e)
{
    QAccessibleInterface *iface = e->accessibleInterface();
    if (!iface)
        return;
    Events.push_back({e->type(), iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Description)});
}

QAccessibleInterface *Bench(BenchFixture &f)
{
    return QAccessible::queryAccessibleInterface(f.View());
}

// The workbench's children: "role: name", the focused one marked.
QStringList Children(BenchFixture &f)
{
    QStringList out;
    QAccessibleInterface *bench = Bench(f);
    for (int i = 0; i < bench->childCount(); ++i) {
        QAccessibleInterface *c = bench->child(i);
        const QString role = c->role() == QAccessible::ListItem ? "item"
                             : c->role() == QAccessible::StatusBar ? "status"
                                                                   : "other";
        out << role + ": " + c->text(QAccessible::Name) + (c->state().focused ? " (focused)" : "");
        if (bench->indexOfChild(c) != i)
            out << "wrong index";
        if (c->parent() != bench)
            out << "wrong parent";
    }
    return out;
}

std::vector<Sent> Of(QAccessible::Event type)
{
    std::vector<Sent> out;
    for (const Sent &s : Events)
        if (s.Type == type)
            out.push_back(s);
    return out;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qt::RecordAccessibilityEventsForTesting(Record);
    }
    void cleanupTestCase() { qt::RecordAccessibilityEventsForTesting({}); }
    void cleanup()
    {
        SetLanguage("el");
        Events.clear();
    }
    void experimentByKeys_data();
    void experimentByKeys();
    void deletedItemLeavesTheTree();
    void runningStopwatchIsNotRenamedEverySecond();
};

void TestAccessibility::experimentByKeys_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("pickedUp");
    QTest::addColumn<QStringList>("standing");
    QTest::addColumn<QString>("docked");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("Greek") << "el" << QStringList{"item: Κάδος απορριμάτων", "status: "}
                           << QStringList{"item: Γυάλινη ράβδος, έξω από το χαρτί (focused)",
                                          "item: Θερμοσκοπικό χαρτί, χωρίς ράβδους",
                                          "item: Κάδος απορριμάτων",
                                          "status: Προστέθηκε στον πάγκο: Γυάλινη ράβδος."}
                           << "Σηκώθηκε: Γυάλινη ράβδος. Θέση: σχισμή 1 του χαρτιού."
                           << QStringList{"item: Γυάλινη ράβδος, στη σχισμή 1 του χαρτιού (focused)",
                                          "item: Θερμοσκοπικό χαρτί, σχισμή 1: Γυάλινη ράβδος",
                                          "item: Κάδος απορριμάτων",
                                          "status: Γυάλινη ράβδος: μπήκε στη σχισμή 1 του χαρτιού."}
                           << "Γυάλινη ράβδος: μπήκε στη σχισμή 1 του χαρτιού."
                           << QStringList{"Καθάρισμα εργαστηρίου", "Υλικά εργαστηρίου"};
    QTest::newRow("English") << "en" << QStringList{"item: Waste bin", "status: "}
                             << QStringList{"item: Glass rod, not in a paper (focused)",
                                            "item: Thermoscopic paper, no rods", "item: Waste bin",
                                            "status: Added to the workbench: Glass rod."}
                             << "Picked up: Glass rod. Place: slot 1 of the paper."
                             << QStringList{"item: Glass rod, in slot 1 of the paper (focused)",
                                            "item: Thermoscopic paper, slot 1: Glass rod", "item: Waste bin",
                                            "status: Glass rod: put in slot 1 of the paper."}
                             << "Glass rod: put in slot 1 of the paper."
                             << QStringList{"Clear the workbench", "Laboratory apparatus"};
}

void TestAccessibility::experimentByKeys()
{
    QFETCH(QString, language);
    SetLanguage(language.toStdString());
    BenchFixture f;
    ActiveWindow(f);
    QCOMPARE(Bench(f)->role(), QAccessible::List);
    QCOMPARE(Bench(f)->text(QAccessible::Name), QString(language == "el" ? "Πάγκος εργαστηρίου" : "Workbench"));
    QTEST(Children(f), "start");
    QStringList buttons;
    for (const char *name : {"CleanSB", "SubstancesSB"})
        buttons << QAccessible::queryAccessibleInterface(f.Win().Button(name))->text(QAccessible::Name);
    QTEST(buttons, "buttons");

    ChooseByKeys(f, "CMPaper");
    TPaper *paper = f.Items<TPaper>().back();
    // Below the corner where the next item is made: the rod is read first.
    for (int i = 0; i < 5; ++i)
        Key(f, Qt::Key_Down, Qt::ShiftModifier);
    Events.clear();
    ChooseByKeys(f, "CMGlass");
    TRod *rod = f.Items<TRod>().back();
    BenchFixture::Settle();
    QTEST(Children(f), "made");
    // The rod made has the focus: the bench's focused child, and the last
    // focus event is its own.
    QAccessibleInterface *focused = Bench(f)->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), Bench(f)->child(0)->text(QAccessible::Name));
    QVERIFY(focused->state().focusable);
    const auto focusEvents = Of(QAccessible::Focus);
    QVERIFY(!focusEvents.empty());
    QCOMPARE(focusEvents.back().Role, QAccessible::ListItem);
    QCOMPARE(focusEvents.back().Name, focused->text(QAccessible::Name));
    // Its place on the screen is the rod's.
    QCOMPARE(focused->rect(), QRect(f.View()->viewport()->mapToGlobal(f.View()->FromContent(rod->Left(), rod->Top())),
                                    QSize(rod->Width(), rod->Height())));

    Key(f, Qt::Key_Menu);
    QVERIFY(Keys(f).PickedUp());
    QVERIFY(focused->state().pressed);
    QFETCH(QString, pickedUp);
    QCOMPARE(Bench(f)->child(Bench(f)->childCount() - 1)->text(QAccessible::Name), pickedUp);
    Events.clear();
    Key(f, Qt::Key_Return);
    QCOMPARE(rod->FPaper, paper);
    BenchFixture::Settle();
    QTEST(Children(f), "standing");
    // What changed is told: the status's new name, the focused rod's
    // description, and the new names of the rod and the paper.
    QFETCH(QString, docked);
    const auto renamed = Of(QAccessible::NameChanged);
    QStringList names;
    for (const Sent &s : renamed)
        names << s.Name;
    QVERIFY2(names.contains(docked), qPrintable(names.join(" | ")));
    QVERIFY2(names.contains(Bench(f)->child(0)->text(QAccessible::Name)), qPrintable(names.join(" | ")));
    QVERIFY2(names.contains(Bench(f)->child(1)->text(QAccessible::Name)), qPrintable(names.join(" | ")));
    const auto described = Of(QAccessible::DescriptionChanged);
    QCOMPARE(described.size(), size_t(1));
    QCOMPARE(described.back().Description, docked);
    QCOMPARE(described.back().Name, Bench(f)->focusChild()->text(QAccessible::Name));

    // Tab to the next item: its focus event, and the description of the
    // last announcement stays with the item it was made for.
    Events.clear();
    Key(f, Qt::Key_Tab);
    BenchFixture::Settle();
    QCOMPARE(Ctl(Keys(f).Focused()), static_cast<TGraphicControl *>(paper));
    QCOMPARE(Of(QAccessible::Focus).back().Name, Bench(f)->child(1)->text(QAccessible::Name));
    QCOMPARE(Bench(f)->focusChild()->text(QAccessible::Description), QString());
}

// An item deleted on the bin is gone from the tree, and an interface kept
// from before says it is no longer valid.
void TestAccessibility::deletedItemLeavesTheTree()
{
    BenchFixture f;
    ActiveWindow(f);
    ChooseByKeys(f, "CMRuler");
    BenchFixture::Settle();
    QAccessibleInterface *ruler = Bench(f)->focusChild();
    QVERIFY(ruler);
    QCOMPARE(ruler->text(QAccessible::Name), QString("Χάρακας, κλίμακα από 0 έως 15"));
    QVERIFY(ruler->isValid());
    const QAccessible::Id id = QAccessible::uniqueId(ruler);
    Key(f, Qt::Key_Menu);
    Key(f, Qt::Key_Return); // the bin, the one place for a ruler
    BenchFixture::Settle();
    QVERIFY(f.Items<TRuler>().empty());
    QCOMPARE(Children(f), (QStringList{"item: Κάδος απορριμάτων (focused)", "status: Διαγράφηκε: Χάρακας."}));
    // Taken out of Qt's register when the bench next changed.
    QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
}

// A running stopwatch's name tells the time whenever it is asked, but no
// name event goes out for every second (a screen reader would speak it).
void TestAccessibility::runningStopwatchIsNotRenamedEverySecond()
{
    BenchFixture f;
    ActiveWindow(f);
    ChooseByKeys(f, "CMClock");
    BenchFixture::Settle();
    QAccessibleInterface *clock = Bench(f)->focusChild();
    QVERIFY(clock);
    QCOMPARE(clock->text(QAccessible::Name), QString("Χρονόμετρο, 0 s, έτοιμο"));
    Key(f, Qt::Key_Return);
    Events.clear();
    f.Advance(3500);
    QCOMPARE(clock->text(QAccessible::Name), QString("Χρονόμετρο, 3 s, μετράει"));
    QVERIFY(Of(QAccessible::NameChanged).empty());
    Key(f, Qt::Key_Return);
    BenchFixture::Settle();
    QCOMPARE(clock->text(QAccessible::Name), QString("Χρονόμετρο, 3 s, σταματημένο"));
    QStringList names;
    for (const Sent &s : Of(QAccessible::NameChanged))
        names << s.Name;
    QCOMPARE(names, (QStringList{"Το χρονόμετρο σταμάτησε στα 3 s.", "Χρονόμετρο, 3 s, σταματημένο"}));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
