// Where rods and burners go and what may be linked to what, checked without
// any window.

#include "apparatus/rules.h"

#include <QTest>

using namespace kalorix;

namespace {

using Occupancy = std::array<bool, SlotCount>;

Occupancy Free()
{
    return Occupancy{};
}

Occupancy OnlyTaken(int slot)
{
    Occupancy o{};
    o[slot - 1] = true;
    return o;
}

} // namespace

class TestRules : public QObject {
    Q_OBJECT

private slots:
    void slotUnderPoint_data();
    void slotUnderPoint();
    void takenSlotIsNotFree();
    void dockOffset_data();
    void dockOffset();
    void burnerOffset_data();
    void burnerOffset();
    void paperTakesRod_data();
    void paperTakesRod();
    void rodTakesBurner_data();
    void rodTakesBurner();
};

void TestRules::slotUnderPoint_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("slot");

    // The one-pixel gaps between slots belong to neither neighbour.
    QTest::newRow("x=47 last column of slot 1") << 47 << 70 << 1;
    QTest::newRow("x=48 gap 1|2") << 48 << 70 << 0;
    QTest::newRow("x=49 first column of slot 2") << 49 << 70 << 2;
    QTest::newRow("x=92 last column of slot 2") << 92 << 70 << 2;
    QTest::newRow("x=93 gap 2|3") << 93 << 70 << 0;
    QTest::newRow("x=94 first column of slot 3") << 94 << 70 << 3;
    QTest::newRow("x=138 gap 3|4") << 138 << 70 << 0;
    QTest::newRow("x=139 first column of slot 4") << 139 << 70 << 4;
    QTest::newRow("x=183 gap 4|5") << 183 << 70 << 0;
    QTest::newRow("x=184 first column of slot 5") << 184 << 70 << 5;
    QTest::newRow("x=228 gap 5|6") << 228 << 70 << 0;
    QTest::newRow("x=229 first column of slot 6") << 229 << 70 << 6;
    QTest::newRow("x=272 last column of slot 6") << 272 << 70 << 6;
    QTest::newRow("x=273 right of slot 6") << 273 << 70 << 0;
    QTest::newRow("x=3 left of slot 1") << 3 << 70 << 0;
    QTest::newRow("x=4 first column of slot 1") << 4 << 70 << 1;

    QTest::newRow("y=0 above the slots") << 20 << 0 << 0;
    QTest::newRow("y=1 top row") << 20 << 1 << 1;
    QTest::newRow("y=137 bottom row") << 20 << 137 << 1;
    QTest::newRow("y=138 below the slots") << 20 << 138 << 0;
    QTest::newRow("y=0 in slot 6 column") << 250 << 0 << 0;
    QTest::newRow("y=137 in slot 6 column") << 250 << 137 << 6;
    QTest::newRow("y=138 in slot 6 column") << 250 << 138 << 0;
    QTest::newRow("negative point") << -1 << -1 << 0;
}

void TestRules::slotUnderPoint()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, slot);

    QCOMPARE(FreeSlotAt(Free(), x, y), slot);
    if (slot != 0)
        QVERIFY(PtInRect(PaperSlots[slot - 1], x, y));
}

void TestRules::takenSlotIsNotFree()
{
    // A taken slot answers nothing, its neighbours still do.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const TRect r = PaperSlots[slot - 1];
        const int x = (r.Left + r.Right) / 2;
        const int y = (r.Top + r.Bottom) / 2;
        QCOMPARE(FreeSlotAt(OnlyTaken(slot), x, y), 0);
        for (int other = 1; other <= SlotCount; ++other) {
            if (other == slot)
                continue;
            const TRect o = PaperSlots[other - 1];
            QCOMPARE(FreeSlotAt(OnlyTaken(slot), o.Left, o.Top), other);
        }
    }
    Occupancy all{};
    all.fill(true);
    QCOMPARE(FreeSlotAt(all, 20, 70), 0);
}

void TestRules::dockOffset_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("dx");

    QTest::newRow("slot 1") << 1 << 24;
    QTest::newRow("slot 2") << 2 << 69;
    QTest::newRow("slot 3") << 3 << 114;
    QTest::newRow("slot 4") << 4 << 159;
    QTest::newRow("slot 5") << 5 << 204;
    QTest::newRow("slot 6") << 6 << 249;
}

void TestRules::dockOffset()
{
    QFETCH(int, slot);
    QFETCH(int, dx);

    const Offset at = DockOffset(slot);
    QCOMPARE(at.X, dx);
    // Slot top less 5: the rod rises 4 pixels above the sheet and, 170
    // high, reaches 26 below the 140-pixel sheet.
    QCOMPARE(at.Y, -4);
}

void TestRules::burnerOffset_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("dy");

    QTest::newRow("burner picture, 120 high") << 120 << 170;
    QTest::newRow("plain 64 x 64 burner") << 64 << 114;
}

void TestRules::burnerOffset()
{
    QFETCH(int, height);
    QFETCH(int, dy);

    const Offset at = BurnerOffset(height);
    QCOMPARE(at.X, -10);
    QCOMPARE(at.Y, dy);
}

void TestRules::paperTakesRod_data()
{
    QTest::addColumn<bool>("rodStands");
    QTest::addColumn<int>("takenSlot"); // 0: all free
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("takes");

    QTest::newRow("free rod over free slot 1") << false << 0 << 47 << 1 << true;
    QTest::newRow("free rod over free slot 2") << false << 0 << 49 << 137 << true;
    QTest::newRow("free rod over a gap") << false << 0 << 48 << 70 << false;
    QTest::newRow("free rod above the slots") << false << 0 << 20 << 0 << false;
    QTest::newRow("free rod below the slots") << false << 0 << 20 << 138 << false;
    QTest::newRow("free rod over a taken slot") << false << 3 << 100 << 70 << false;
    QTest::newRow("free rod beside a taken slot") << false << 3 << 150 << 70 << true;
    QTest::newRow("standing rod over a free slot") << true << 0 << 20 << 70 << false;
    QTest::newRow("standing rod over a taken slot") << true << 1 << 20 << 70 << false;
}

void TestRules::paperTakesRod()
{
    QFETCH(bool, rodStands);
    QFETCH(int, takenSlot);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, takes);

    const Occupancy occupied = takenSlot ? OnlyTaken(takenSlot) : Free();
    QCOMPARE(PaperTakesRod(rodStands, occupied, x, y), takes);
}

void TestRules::rodTakesBurner_data()
{
    QTest::addColumn<bool>("rodStands");
    QTest::addColumn<bool>("rodHasBurner");
    QTest::addColumn<bool>("burnerAttached");
    QTest::addColumn<bool>("takes");

    QTest::newRow("standing, no burner, free burner") << true << false << false << true;
    QTest::newRow("free rod") << false << false << false << false;
    QTest::newRow("rod already has a burner") << true << true << false << false;
    QTest::newRow("burner attached elsewhere") << true << false << true << false;
    QTest::newRow("everything taken") << true << true << true << false;
    QTest::newRow("free rod, attached burner") << false << false << true << false;
}

void TestRules::rodTakesBurner()
{
    QFETCH(bool, rodStands);
    QFETCH(bool, rodHasBurner);
    QFETCH(bool, burnerAttached);
    QFETCH(bool, takes);

    QCOMPARE(RodTakesBurner(rodStands, rodHasBurner, burnerAttached), takes);
}

QTEST_MAIN(TestRules)
#include "test_rules.moc"
