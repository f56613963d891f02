// The heat model's figures, tick by tick, in extended arithmetic.
#include "apparatus/heat_model.h"

#include <QTest>

using namespace kalorix;

namespace {
constexpr Extended Copper = 0.4L, Iron = 0.08L, Glass = 10.0L, Aluminium = 0.24L, Carbon = 0.15L, Zinc = 0.12L;

// Ticks of unbroken heating until the front first reaches `height`.
int TicksToFront(Extended step, int height, int limit = 50000)
{
    RodHeat rod(step);
    rod.FHeated = true;
    for (int t = 1; t <= limit; ++t) {
        rod.Tick();
        if (rod.FFront >= height)
            return t;
    }
    return -1;
}
} // namespace

class HeatModelTest : public QObject {
    Q_OBJECT
private slots:
    void firstTickAtHeight_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("tick");
        const struct {
            const char *name;
            int ticks[5];
        } table[] = {
            {"copper", {125, 149, 248, 472, 8500}},   {"iron", {600, 745, 944, 1864, 42500}},
            {"glass", {29, 53, 78, 128, 340}},         {"aluminium", {217, 265, 315, 663, 14279}},
            {"graphite", {317, 414, 489, 1011, 22779}}, {"zinc", {409, 481, 630, 1326, 28390}},
        };
        const int heights[5] = {1, 25, 50, 100, 144};
        for (int m = 0; m < 6; ++m)
            for (int h = 0; h < 5; ++h)
                QTest::addRow("%s front %d", table[m].name, heights[h]) << m << heights[h] << table[m].ticks[h];
    }
    void firstTickAtHeight()
    {
        static const Extended steps[] = {Copper, Iron, Glass, Aluminium, Carbon, Zinc};
        QFETCH(int, material);
        QFETCH(int, height);
        QFETCH(int, tick);
        QCOMPARE(TicksToFront(steps[material], height), tick);
    }

    void firstTickWarmsRowOneOnlyAndReachCycles()
    {
        RodHeat rod(Copper);
        rod.FHeated = true;
        rod.Tick();
        QCOMPARE(rod.Temp(1), 20.0L + Copper);
        QCOMPARE(rod.Temp(2), 20.0L);
        for (int t = 2; t <= 170; ++t)
            rod.Tick();
        QCOMPARE(rod.FReach, 170);
        QVERIFY(rod.Temp(170) > 20.0L);
        rod.Tick();
        QCOMPARE(rod.FReach, 1);
        const Extended top = rod.Temp(170), second = rod.Temp(2);
        rod.Tick(); // reaches rows 1 and 2 only
        QCOMPARE(rod.Temp(170), top);
        QCOMPARE(rod.Temp(2), second + Copper);
    }

    void glassFrontSequence()
    {
        RodHeat rod(Glass);
        rod.FHeated = true;
        int previous = 0;
        for (int t = 1; t <= 400; ++t) {
            rod.Tick();
            QVERIFY2(rod.FFront >= previous, qPrintable(QStringLiteral("front fell at tick %1").arg(t)));
            previous = rod.FFront;
            int expected;
            if (t <= 28)
                expected = 0;
            else if (t <= 170)
                expected = t - 28;
            else if (t <= 337)
                expected = 142;
            else if (t <= 339)
                expected = 143;
            else
                expected = 144;
            QCOMPARE(rod.FFront, expected);
        }
    }

    void extendedArithmeticMatters()
    {
        // 100 additions of 0.4 (500 of 0.08) reach 60 in extended precision
        // but stay below it in doubles.
        Extended e = 20.0L;
        double d = 20.0;
        for (int i = 0; i < 100; ++i) {
            e += Copper;
            d += 0.4;
        }
        QVERIFY(e >= 60.0L);
        QVERIFY(d < 60.0);
        e = 20.0L;
        d = 20.0;
        for (int i = 0; i < 500; ++i) {
            e += Iron;
            d += 0.08;
        }
        QVERIFY(e >= 60.0L);
        QVERIFY(d < 60.0);
        // Widened doubles are not the extended constants.
        QVERIFY(static_cast<Extended>(0.4) != Copper);
    }

    void coolingReleasesTimer_data()
    {
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("releaseTick");
        QTest::newRow("copper heated once") << 0 << 40;
        QTest::newRow("glass heated once") << 2 << 1000;
    }
    void coolingReleasesTimer()
    {
        static const Extended steps[] = {Copper, Iron, Glass};
        QFETCH(int, material);
        QFETCH(int, releaseTick);
        RodHeat rod(steps[material]);
        rod.FHeated = true;
        rod.Tick();
        rod.FHeated = false;
        for (int t = 1; t < releaseTick; ++t)
            QVERIFY2(!rod.Tick(), qPrintable(QStringLiteral("released early, at cooling tick %1").arg(t)));
        QVERIFY(rod.Tick());
        for (int i = 1; i <= 170; ++i)
            QCOMPARE(rod.Temp(i), 20.0L);
    }

    void fullCoolDownLeavesFrontAtOne()
    {
        RodHeat rod(Glass);
        rod.FHeated = true;
        while (rod.FFront == 0)
            rod.Tick();
        rod.FHeated = false;
        int ticks = 0;
        while (!rod.Tick())
            QVERIFY(++ticks < 100000);
        QCOMPARE(rod.FFront, 1);
        QCOMPARE(rod.Temp(1), 20.0L);
    }

    void onAndOffBeforeFirstTickCoolsAndReleases()
    {
        RodHeat rod(Copper);
        rod.FHeated = true;
        rod.FHeated = false;
        QVERIFY(rod.Tick());
        QCOMPARE(rod.Temp(1), 20.0L);
        QCOMPARE(rod.FReach, 1);
    }

    void coolingClampsAndKeepsOrder()
    {
        RodHeat rod(Iron);
        rod.FHeated = true;
        for (int t = 0; t < 700; ++t)
            rod.Tick();
        rod.FHeated = false;
        for (int t = 0; t < 3000; ++t) {
            rod.Tick();
            for (int i = 1; i < 170; ++i)
                QVERIFY(rod.Temp(i) >= rod.Temp(i + 1));
            QVERIFY(rod.Temp(170) >= 20.0L);
        }
    }
};

QTEST_APPLESS_MAIN(HeatModelTest)
#include "test_heat_model.moc"
