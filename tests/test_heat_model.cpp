// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The heat model's figures, tick by tick, in extended arithmetic. The same
// figures hold on every target: the x87 unit where long double is that
// format, SoftExtended elsewhere.
#include "apparatus/heat_model.h"
#include "core/extended_doctest.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

using namespace kalorix;

namespace {

const Extended Copper = FromDecimal(HeatingSteps::Copper);
const Extended Iron = FromDecimal(HeatingSteps::Iron);
const Extended Glass = FromDecimal(HeatingSteps::Glass);
const Extended Aluminium = FromDecimal(HeatingSteps::Aluminium);
const Extended Carbon = FromDecimal(HeatingSteps::Carbon);
const Extended Zinc = FromDecimal(HeatingSteps::Zinc);
const Extended Twenty = FromDecimal(KALORIX_DECIMAL(20.0));

struct MaterialCase {
    const char *Name;
    Extended Step;
};
const MaterialCase Materials[] = {{"copper", Copper},       {"iron", Iron},         {"glass", Glass},
                                  {"aluminium", Aluminium}, {"graphite", Carbon},   {"zinc", Zinc}};

RodHeat HeatedFor(Extended step, int ticks)
{
    RodHeat rod(step);
    rod.FHeated = true;
    for (int t = 0; t < ticks; ++t)
        rod.Tick();
    return rod;
}

} // namespace

TEST_CASE("each material's heating step is its decimal, rounded to nearest in 80 bits")
{
    // Images from an exact rounding of 0.4, 0.08, 10, 0.24, 0.15 and 0.12.
    const X87Image expected[6] = {
        {0xcccccccccccccccd, 0x3ffd}, {0xa3d70a3d70a3d70a, 0x3ffb}, {0xa000000000000000, 0x4002},
        {0xf5c28f5c28f5c28f, 0x3ffc}, {0x999999999999999a, 0x3ffc}, {0xf5c28f5c28f5c28f, 0x3ffb},
    };
    for (int m = 0; m < 6; ++m) {
        INFO(doctest::String(Materials[m].Name));
        CHECK(ImageOf(Materials[m].Step) == expected[m]);
    }
}

TEST_CASE("first tick at which the front reaches each height")
{
    // The worked figures of the experiment, for a fresh rod heated without a break.
    const int heights[5] = {1, 25, 50, 100, 144};
    const int ticks[6][5] = {
        {125, 149, 248, 472, 8500},   {600, 745, 944, 1864, 42500},    {29, 53, 78, 128, 340},
        {217, 265, 315, 663, 14279},  {317, 414, 489, 1011, 22779},    {409, 481, 630, 1326, 28390},
    };
    for (int m = 0; m < 6; ++m) {
        RodHeat rod(Materials[m].Step);
        rod.FHeated = true;
        int first[5] = {-1, -1, -1, -1, -1};
        for (int t = 1; t <= 50000 && first[4] < 0; ++t) {
            rod.Tick();
            for (int h = 0; h < 5; ++h)
                if (first[h] < 0 && rod.FFront >= heights[h])
                    first[h] = t;
        }
        for (int h = 0; h < 5; ++h) {
            INFO(doctest::String(Materials[m].Name), " front ", heights[h]);
            CHECK(first[h] == ticks[m][h]);
        }
    }
}

TEST_CASE("the first tick warms row one only, and the reach cycles through 170 rows")
{
    RodHeat rod = HeatedFor(Copper, 1);
    CHECK(rod.Temp(1) == Twenty + Copper);
    CHECK(rod.Temp(2) == Twenty);
    for (int t = 2; t <= 170; ++t)
        rod.Tick();
    CHECK(rod.FReach == 170);
    CHECK(rod.Temp(170) > Twenty);
    rod.Tick();
    CHECK(rod.FReach == 1);
    const Extended top = rod.Temp(170), second = rod.Temp(2);
    rod.Tick(); // reaches rows 1 and 2 only
    CHECK(rod.Temp(170) == top);
    CHECK(rod.Temp(2) == second + Copper);
}

TEST_CASE("glass: the front tick by tick")
{
    RodHeat rod(Glass);
    rod.FHeated = true;
    int previous = 0;
    for (int t = 1; t <= 400; ++t) {
        rod.Tick();
        INFO("tick ", t);
        CHECK(rod.FFront >= previous);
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
        CHECK(rod.FFront == expected);
    }
}

TEST_CASE("extended arithmetic matters")
{
    // 100 additions of 0.4 (500 of 0.08) reach 60 in extended precision
    // but stay below it in doubles.
    const struct {
        Extended Step;
        double DoubleStep;
        int Additions;
    } cases[] = {{Copper, 0.4, 100}, {Iron, 0.08, 500}};
    const Extended sixty = FromDecimal(KALORIX_DECIMAL(60.0));
    for (const auto &c : cases) {
        Extended e = Twenty;
        double d = 20.0;
        for (int i = 0; i < c.Additions; ++i) {
            e += c.Step;
            d += c.DoubleStep;
        }
        CHECK(e >= sixty);
        CHECK(d < 60.0);
        // Widened doubles are not the extended constants.
        CHECK(Extended(c.DoubleStep) != c.Step);
    }
}

TEST_CASE("cooling releases the timer at the tick that brings row 1 to 20")
{
    // After k heating ticks row 1 stands at 20 + k steps and loses 0.01 a
    // tick; in x87 arithmetic the last steps down to 20.01 take one tick
    // more than in exact decimals (glass heated twice: 2001, not 2000). A
    // cooling step or a clamp limit that is a widened double releases these
    // rods one tick early. Figures from an exact reference computation
    // (tests/reference/heat_reference.py).
    const struct {
        const char *Name;
        Extended Step;
        int Heated, Release;
    } cases[] = {
        {"copper", Copper, 1, 40},
        {"glass", Glass, 1, 1000},
        {"glass", Glass, 2, 2001},
        {"copper", Copper, 35, 1401},
        {"iron", Iron, 169, 1353},
        {"zinc", Zinc, 111, 1333},
    };
    for (const auto &c : cases) {
        INFO(doctest::String(c.Name), " heated ", c.Heated, " ticks");
        RodHeat rod = HeatedFor(c.Step, c.Heated);
        rod.FHeated = false;
        int released = 0;
        for (int t = 1; t <= 100000 && !released; ++t)
            if (rod.Tick())
                released = t;
        CHECK(released == c.Release);
        int warm = 0;
        for (int i = 1; i <= RodHeat::Rows; ++i)
            warm += rod.Temp(i) != Twenty;
        CHECK(warm == 0);
    }
}

TEST_CASE("copper heated 200 ticks: the front as it sinks while cooling")
{
    // (cooling tick, front from that tick on), from the exact reference
    // computation. The front sinks one row every 40 ticks; a cooling step
    // of 0.01 as a widened double would make it sink a tick early.
    const std::vector<std::pair<int, int>> expected = {
        {1, 46},     {2, 45},     {42, 44},    {82, 43},    {122, 42},   {162, 41},   {202, 40},   {242, 39},
        {282, 38},   {322, 37},   {362, 36},   {402, 35},   {442, 34},   {482, 33},   {522, 32},   {562, 31},
        {602, 30},   {642, 29},   {682, 28},   {722, 27},   {762, 26},   {801, 25},   {841, 24},   {881, 23},
        {921, 22},   {961, 21},   {1001, 20},  {1041, 19},  {1081, 18},  {1121, 17},  {1161, 16},  {1201, 15},
        {1241, 14},  {1281, 13},  {1321, 12},  {1361, 11},  {1401, 10},  {1441, 9},   {1481, 8},   {1521, 7},
        {1561, 6},   {1601, 5},   {1681, 4},   {1761, 3},   {1841, 2},   {1921, 1},
    };
    RodHeat rod = HeatedFor(Copper, 200);
    CHECK(rod.FFront == 46);
    rod.FHeated = false;
    std::vector<std::pair<int, int>> changes;
    int released = 0, previous = -1;
    for (int t = 1; t <= 20000 && !released; ++t) {
        if (rod.Tick())
            released = t;
        if (rod.FFront != previous)
            changes.emplace_back(t, rod.FFront);
        previous = rod.FFront;
    }
    CHECK(changes == expected);
    CHECK(released == 8000);
    CHECK(rod.FFront == 1);
}

TEST_CASE("heated until it had a front and then cooled down completely, the front stays at 1")
{
    RodHeat rod(Glass);
    rod.FHeated = true;
    while (rod.FFront == 0)
        rod.Tick();
    rod.FHeated = false;
    int ticks = 0;
    while (!rod.Tick())
        REQUIRE(++ticks < 100000);
    CHECK(rod.FFront == 1);
    CHECK(rod.Temp(1) == Twenty);
}

TEST_CASE("heating switched on and off before the first tick: that tick cools and releases")
{
    RodHeat rod(Copper);
    rod.FHeated = true;
    rod.FHeated = false;
    CHECK(rod.Tick());
    CHECK(rod.Temp(1) == Twenty);
    CHECK(rod.FReach == 1);
}

TEST_CASE("cooling clamps at 20 and keeps the rows in order")
{
    RodHeat rod = HeatedFor(Iron, 700);
    rod.FHeated = false;
    int disordered = 0, belowTwenty = 0;
    for (int t = 0; t < 3000; ++t) {
        rod.Tick();
        for (int i = 1; i < 170; ++i)
            disordered += rod.Temp(i) < rod.Temp(i + 1);
        belowTwenty += rod.Temp(170) < Twenty;
    }
    CHECK(disordered == 0);
    CHECK(belowTwenty == 0);
}
