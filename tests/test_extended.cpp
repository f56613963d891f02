// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The software x87 extended type: pinned 80-bit images on every target, and
// bit for bit against the x87 unit where it exists (random operands, the
// rounding edge cases, and every kind of trajectory of the heat model).
#include "apparatus/extended.h"
#include "apparatus/heat_model.h"
#include "core/extended_doctest.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <random>

using namespace kalorix;

namespace {

// An image written as the 80 bits read: sign and exponent, then significand.
constexpr X87Image Img(std::uint16_t signExponent, std::uint64_t significand)
{
    // X87Image holds the significand first, so the two arguments change places here. As an
    // example, Img(0x4002, 0xa000000000000000) is 10: the exponent is 0x4002 - 0x3fff = 3 and the
    // significand stands for 1.25, which gives 1.25 * 8.
    return {significand, signExponent};
}

// Operands are built from their bits, so no parsing or rounding stands between a table row and the
// operation under test.
SoftExtended Soft(X87Image image)
{
    return SoftExtended::FromImage(image);
}

} // namespace

TEST_CASE("decimals are rounded to nearest as the compiler rounds long double literals on x87")
{
    // Images from an exact rounding of each decimal (tests/reference).
    const struct {
        // Holds the same decimal as Text, for the software parser, and as Literal, rounded by the
        // compiler. The loop below holds both against the one expected image.
        Decimal Value;
        X87Image Expected;
    } cases[] = {
        {KALORIX_DECIMAL(0.4), Img(0x3ffd, 0xcccccccccccccccd)},
        {KALORIX_DECIMAL(0.08), Img(0x3ffb, 0xa3d70a3d70a3d70a)},
        {KALORIX_DECIMAL(10.0), Img(0x4002, 0xa000000000000000)},
        {KALORIX_DECIMAL(0.24), Img(0x3ffc, 0xf5c28f5c28f5c28f)},
        {KALORIX_DECIMAL(0.15), Img(0x3ffc, 0x999999999999999a)},
        {KALORIX_DECIMAL(0.12), Img(0x3ffb, 0xf5c28f5c28f5c28f)},
        {KALORIX_DECIMAL(20.0), Img(0x4003, 0xa000000000000000)},
        {KALORIX_DECIMAL(20.01), Img(0x4003, 0xa0147ae147ae147b)},
        {KALORIX_DECIMAL(0.01), Img(0x3ff8, 0xa3d70a3d70a3d70a)},
        {KALORIX_DECIMAL(60.0), Img(0x4004, 0xf000000000000000)},
        {KALORIX_DECIMAL(0.3), Img(0x3ffd, 0x999999999999999a)},
        {KALORIX_DECIMAL(1e-3), Img(0x3ff5, 0x83126e978d4fdf3b)},
        {KALORIX_DECIMAL(2.5e-3), Img(0x3ff6, 0xa3d70a3d70a3d70a)},
        {KALORIX_DECIMAL(123456.789), Img(0x400f, 0xf12064fdf3b645a2)},
        {KALORIX_DECIMAL(3.4e3), Img(0x400a, 0xd480000000000000)},
        {KALORIX_DECIMAL(1e15), Img(0x4030, 0xe35fa931a0000000)},
    };
    for (const auto &c : cases) {
        // The text is handed over by pointer and length, so it needs no terminating zero.
        INFO(doctest::String(c.Value.Text.data(), static_cast<unsigned>(c.Value.Text.size())));
        CHECK(SoftExtended::Parse(c.Value.Text).Image() == c.Expected);
        // FromDecimal is the way the model gets its constants. Its result must have the same bits
        // as Parse, whichever number type it returns on this target.
        CHECK(ImageOf(FromDecimal(c.Value)) == c.Expected);
#if LDBL_MANT_DIG >= 64
        // The long double literal, converted: how the program's other code
        // passes its constants.
        CHECK(SoftExtended(c.Value.Literal).Image() == c.Expected);
#endif
#if KALORIX_LONG_DOUBLE_IS_X87
        // Here the compiler's own rounding is the witness: no software conversion takes part
        // except reading out the bits.
        CHECK(ImageOf(c.Value.Literal) == c.Expected);
#endif
    }
    // The model's steps are the decimals, not doubles widened.
    CHECK(SoftExtended(0.4) != SoftExtended::Parse("0.4"));
    // A double 0.4, widened, has the significand 0xccccccccccccd000, its last 11 bits zero; the
    // decimal rounded to 64 bits has 0xcccccccccccccccd. The copper step must carry the second.
    CHECK(SoftExtended::Parse("0.4").Image() == ImageOf(FromDecimal(HeatingSteps::Copper)));
}

// Exponent 0x3fff stands for 2^0, and there the last of the 64 significand bits is worth 2^-63.
// 0x3fbf lies 64 lower, so 2^-64 is exactly half that unit: 1 + 2^-64 falls midway between two
// neighbours and goes to the one whose last bit is 0.
TEST_CASE("rounding edge cases")
{
    // Worked by hand; each agrees with the x87 unit (checked below where it exists).
    const struct {
        const char *Name;
        X87Image A;
        char Op;
        X87Image B, Expected;
    } cases[] = {
        {"1 + 2^-64: a tie, to even (down)", Img(0x3fff, 0x8000000000000000), '+', Img(0x3fbf, 0x8000000000000000),
         Img(0x3fff, 0x8000000000000000)},
        {"(1 + 2^-63) + 2^-64: a tie, to even (up)", Img(0x3fff, 0x8000000000000001), '+',
         Img(0x3fbf, 0x8000000000000000), Img(0x3fff, 0x8000000000000002)},
        {"just above a tie rounds up", Img(0x3fff, 0x8000000000000000), '+', Img(0x3fbf, 0x8000000000000001),
         Img(0x3fff, 0x8000000000000001)},
        {"just below a tie rounds down", Img(0x3fff, 0x8000000000000000), '+', Img(0x3fbe, 0xffffffffffffffff),
         Img(0x3fff, 0x8000000000000000)},
        {"(2 - 2^-63) + 1: carry into the next exponent, then a tie", Img(0x3fff, 0xffffffffffffffff), '+',
         Img(0x3fff, 0x8000000000000000), Img(0x4000, 0xc000000000000000)},
        {"(2 - 2^-63) + 2^-64: rounding carries into the next exponent", Img(0x3fff, 0xffffffffffffffff), '+',
         Img(0x3fbf, 0x8000000000000000), Img(0x4000, 0x8000000000000000)},
        {"1 - 2^-64: borrow into the exponent below, exact", Img(0x3fff, 0x8000000000000000), '-',
         Img(0x3fbf, 0x8000000000000000), Img(0x3ffe, 0xffffffffffffffff)},
        {"1 - 2^-65: borrow, a tie, back up to 1", Img(0x3fff, 0x8000000000000000), '-',
         Img(0x3fbe, 0x8000000000000000), Img(0x3fff, 0x8000000000000000)},
        {"1 - 3 * 2^-66: borrow, rounds down", Img(0x3fff, 0x8000000000000000), '-', Img(0x3fbe, 0xc000000000000000),
         Img(0x3ffe, 0xffffffffffffffff)},
        {"65 places apart", Img(0x3fff, 0x8000000000000001), '+', Img(0x3fbe, 0x8000000000000001),
         Img(0x3fff, 0x8000000000000001)},
        {"1 - 2^-65 (1 + 2^-63): 65 places below a power of two, the last bit decides",
         Img(0x3fff, 0x8000000000000000), '-', Img(0x3fbe, 0x8000000000000001), Img(0x3ffe, 0xffffffffffffffff)},
        {"66 places below a power of two", Img(0x3fff, 0x8000000000000000), '-', Img(0x3fbd, 0xffffffffffffffff),
         Img(0x3fff, 0x8000000000000000)},
        {"200 places apart", Img(0x3fff, 0x8000000000000001), '-', Img(0x3f37, 0x8000000000000000),
         Img(0x3fff, 0x8000000000000001)},
        {"200 places apart, at a power of two", Img(0x3fff, 0x8000000000000000), '-', Img(0x3f37, 0x8000000000000000),
         Img(0x3fff, 0x8000000000000000)},
        {"a tiny negative more than 64 places below", Img(0x4020, 0xfffffffdffffffff), '+',
         Img(0xbfdf, 0x8000042000000000), Img(0x4020, 0xfffffffdffffffff)},
        {"x - x is +0", Img(0x4003, 0xa0147ae147ae147b), '-', Img(0x4003, 0xa0147ae147ae147b), Img(0x0000, 0)},
        {"-x + x is +0", Img(0xc003, 0xa0147ae147ae147b), '+', Img(0x4003, 0xa0147ae147ae147b), Img(0x0000, 0)},
        {"20.01 - 0.01 is exactly the clamp's 20", Img(0x4003, 0xa0147ae147ae147b), '-',
         Img(0x3ff8, 0xa3d70a3d70a3d70a), Img(0x4003, 0xa000000000000000)},
        {"20.01 - 20 cancels exactly", Img(0x4003, 0xa0147ae147ae147b), '-', Img(0x4003, 0xa000000000000000),
         Img(0x3ff8, 0xa3d70a3d70a3d800)},
        {"20 - 60 is negative", Img(0x4003, 0xa000000000000000), '-', Img(0x4004, 0xf000000000000000),
         Img(0xc004, 0xa000000000000000)},
        {"into the subnormals", Img(0x0001, 0x8000000000000001), '-', Img(0x0001, 0x8000000000000000),
         Img(0x0000, 0x0000000000000001)},
        {"out of the subnormals", Img(0x0000, 0x4000000000000000), '+', Img(0x0000, 0x4000000000000000),
         Img(0x0001, 0x8000000000000000)},
    };
    // Just below a power of two the neighbours lie twice as close. Under 1 they are 2^-64 apart,
    // so 1 - 2^-65 is midway between 0x3ffe with all ones, which is odd, and 1, which is even; it
    // goes back to 1. A subtraction that rounds before it has borrowed gets these rows wrong.
    for (const auto &c : cases) {
        INFO(doctest::String(c.Name));
        const SoftExtended a = Soft(c.A), b = Soft(c.B);
        CHECK((c.Op == '+' ? a + b : a - b).Image() == c.Expected);
        // The order of the operands must not change a bit. In the first row this puts 2^-64 before
        // 1, so the smaller operand comes first, and for a subtraction it takes negation into the
        // test as well.
        CHECK((c.Op == '+' ? b + a : -b + a).Image() == c.Expected); // the other way round
#if KALORIX_LONG_DOUBLE_IS_X87
        // The x87 unit gets the very same operand bits, so this also checks the expected column,
        // which was worked by hand.
        const long double na = Soft(c.A).ToLongDouble(), nb = Soft(c.B).ToLongDouble();
        CHECK(ImageOf(c.Op == '+' ? na + nb : na - nb) == c.Expected);
#endif
    }
}

TEST_CASE("images, values and comparisons")
{
    // In order: +0, -0, 1, -1.5, the smallest and the largest subnormal, the largest finite value
    // and 20.01. Zeros and subnormals have the exponent field 0 and the top significand bit clear,
    // and they must pass through without being normalised.
    const X87Image images[] = {Img(0x0000, 0), Img(0x8000, 0), Img(0x3fff, 0x8000000000000000),
                               Img(0xbfff, 0xc000000000000000), Img(0x0000, 1), Img(0x0000, 0x7fffffffffffffff),
                               Img(0x7ffe, 0xffffffffffffffff), Img(0x4003, 0xa0147ae147ae147b)};
    for (const auto &image : images) {
        CHECK(Soft(image).Image() == image);
#if KALORIX_LONG_DOUBLE_IS_X87
        CHECK(ImageOf(Soft(image).ToLongDouble()) == image);
        // The way back goes through the converting constructor, so both directions must keep every
        // bit, the sign of zero included.
        CHECK(SoftExtended(Soft(image).ToLongDouble()).Image() == image);
#endif
    }
    // A default SoftExtended is +0, on which the checks of zero rely. justAbove is the next value
    // after 20.01: its significand ends in 7c instead of 7b, a difference of 2^-59.
    const SoftExtended zero, minusZero = -zero, one = SoftExtended::Parse("1"), twenty = SoftExtended::Parse("20"),
                             clamp = SoftExtended::Parse("20.01"), justAbove = Soft(Img(0x4003, 0xa0147ae147ae147c));
    CHECK(minusZero.Image() == Img(0x8000, 0));
    // The two zeros have different images but equal values, so comparison cannot simply compare
    // bits.
    CHECK(zero == minusZero);
    CHECK_FALSE(zero < minusZero);
    CHECK(-one < zero);
    // Among negative numbers the larger magnitude is the smaller value: -1 lies below -(1 -
    // 2^-64), although its exponent field is the higher one.
    CHECK(-one < -Soft(Img(0x3ffe, 0xffffffffffffffff)));
    CHECK(zero < Soft(Img(0x0000, 1)));
    CHECK(twenty < clamp);
    CHECK(clamp <= clamp);
    CHECK(clamp < justAbove);
    CHECK_FALSE(justAbove <= clamp);
    CHECK(justAbove > clamp);
    CHECK(justAbove >= clamp);
    CHECK(clamp != justAbove);
    // 20, 40 and 60 are all exact in this format, so the sum may be tested for equality without
    // any rounding.
    CHECK(twenty + SoftExtended::Parse("40") == SoftExtended::Parse("60"));
}

#if KALORIX_LONG_DOUBLE_IS_X87

namespace {

// Relies on ToLongDouble keeping the bits, which the test of images above checks by itself.
long double Native(X87Image image)
{
    return Soft(image).ToLongDouble();
}

// One pair of operands, kept as images so that both number types start from identical bits.
struct Pair {
    X87Image A, B;
};

// Checks +, - and the comparisons of one pair both ways; counts differences.
int Differences(const Pair &p)
{
    const SoftExtended a = Soft(p.A), b = Soft(p.B);
    const long double na = Native(p.A), nb = Native(p.B);
    // Adds up eight checks, so the result runs from 0 to 8. Sums and differences are compared as
    // images, because == would let -0 pass for +0. The subtraction is done in both orders since
    // the sign and the borrowing depend on which operand is larger.
    return !(ImageOf(na + nb) == (a + b).Image()) + !(ImageOf(na - nb) == (a - b).Image())
        + !(ImageOf(nb - na) == (b - a).Image()) + ((na < nb) != (a < b)) + ((na <= nb) != (a <= b))
        + ((na == nb) != (a == b)) + ((na > nb) != (a > b)) + ((na >= nb) != (a >= b));
}

} // namespace

TEST_CASE("random operands, bit for bit against the x87 unit")
{
    // The fixed seed lets a failing index be found again with the same build.
    std::mt19937_64 random(11);
    // Gives 0 to n - 1; n must not be 0.
    auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    // Significands of every kind: random, sparse (ties), nearly all ones (carries).
    auto significand = [&]() -> std::uint64_t {
        // Every kind keeps bit 63 set, as a normal number of this format needs: its leading 1 is
        // stored, not implied.
        switch (below(4)) {
        case 0:
            return random() | (std::uint64_t{1} << 63);
        case 1:
            // The two draws may hit the same bit or bit 63, so one to three bits are set.
            return (std::uint64_t{1} << 63) | (std::uint64_t{1} << below(64)) | (std::uint64_t{1} << below(64));
        case 2:
            // Draws from 63 places, not 64, so that the cleared bit is never the top one.
            return ~(std::uint64_t{1} << below(63));
        default:
            // The two shifts leave a run of random bits somewhere in the word, with zeros above or
            // below it; the run may even be empty.
            return ((random() >> below(64)) << below(64)) | (std::uint64_t{1} << 63);
        }
    };
    // Both ends are included, and 16383 is the bias, 0x3fff. exponentIn(4, 11) gives 0x4003 to
    // 0x400a, values from 16 to just under 4096; exponentIn(-7, 3) gives 1/128 to just under 16.
    auto exponentIn = [&](int low, int high) { return static_cast<std::uint16_t>(16383 + low + int(below(unsigned(high - low + 1)))); };

    // Also serves as an offset: a failing index of 1000000 or more belongs to the second loop.
    constexpr int PerKind = 1000000;
    int differences = 0, firstFailure = -1;
    // The model's ranges: temperatures 20 to 4096, steps 1/128 to 16, and
    // the model's own constants against temperatures.
    const X87Image constants[] = {FromDecimal<SoftExtended>(KALORIX_DECIMAL(0.01)).Image(),
                                  FromDecimal<SoftExtended>(KALORIX_DECIMAL(20.01)).Image(),
                                  FromDecimal<SoftExtended>(KALORIX_DECIMAL(60.0)).Image(),
                                  FromDecimal<SoftExtended>(HeatingSteps::Copper).Image(),
                                  FromDecimal<SoftExtended>(HeatingSteps::Iron).Image(),
                                  FromDecimal<SoftExtended>(HeatingSteps::Aluminium).Image(),
                                  FromDecimal<SoftExtended>(HeatingSteps::Carbon).Image(),
                                  FromDecimal<SoftExtended>(HeatingSteps::Zinc).Image()};
    for (int i = 0; i < PerKind; ++i) {
        Pair p{Img(exponentIn(4, 11), significand()), {}};
        // Of four pairs one takes a constant, one a neighbour of A and two a value of the size of
        // a step. The 8 in below(8) must follow the length of the constants table. A neighbour
        // differs from A in its low bits only when the shift is large; with equal exponents the
        // subtraction then cancels most leading bits.
        if (i % 4 == 0)
            p.B = constants[below(8)];
        else if (i % 4 == 1)
            p.B = Img(exponentIn(4, 11), p.A.Significand ^ (random() >> below(64))); // near each other
        else
            p.B = Img(exponentIn(-7, 3), significand());
        // With a shift of 0 the exclusive or can clear the top bit. It is set again here, or B
        // would not be a valid normal number.
        p.B.Significand |= std::uint64_t{1} << 63;
        const bool differs = Differences(p) != 0;
        if (differs && firstFailure < 0)
            firstFailure = i;
        // Counts a pair once, however many of its eight checks fail.
        differences += differs;
    }
    INFO("first failing pair of the model's ranges: ", firstFailure);
    CHECK(differences == 0);

    // Any signs, and exponents up to 140 places apart.
    differences = 0;
    for (int i = 0; i < PerKind; ++i) {
        const std::uint16_t ea = exponentIn(-160, 160);
        // Bit 15 is the sign, drawn for each operand, so that + and - both meet equal and opposite
        // signs. B's exponent runs from 2 above A's to 138 below it, well past the 64 places of a
        // significand. The lowest, 16383 - 160 - 138 = 16085, is still far from the subnormals.
        const Pair p{Img(static_cast<std::uint16_t>(ea | (below(2) << 15)), significand()),
                     Img(static_cast<std::uint16_t>((ea - below(141) + 2) | (below(2) << 15)), significand())};
        const bool differs = Differences(p) != 0;
        if (differs && firstFailure < 0)
            firstFailure = PerKind + i;
        differences += differs;
    }
    INFO("first failing pair: ", firstFailure);
    CHECK(differences == 0);
}

namespace {

// Runs the model with the x87 unit and with SoftExtended side by side and
// counts the ticks on which they differ in any bit of any row or in what
// the rod shows.
struct TwinRods {
    // The same template on two number types: the rods get the same step and the same switching, so
    // they must stay equal bit for bit.
    BasicRodHeat<long double> Native;
    BasicRodHeat<SoftExtended> Soft;
    // FirstDiffering counts ticks from 1, and -1 means that none has differed.
    int Ticks = 0, Differing = 0, FirstDiffering = -1;

    // Each rod rounds the decimal step for itself, so neither inherits a rounding of the other.
    explicit TwinRods(Decimal step) : Native(FromDecimal<long double>(step)), Soft(FromDecimal<SoftExtended>(step)) {}

    void Heat(bool on)
    {
        Native.FHeated = on;
        Soft.FHeated = on;
    }

    // One tick of each; returns true when the timer is released.
    bool Tick()
    {
        const bool released = Native.Tick();
        // Soft.Tick() stands first in the chain and so runs on every call. Further along, && could
        // skip it and the two rods would fall out of step.
        bool same = Soft.Tick() == released && Soft.FFront == Native.FFront && Soft.FReach == Native.FReach;
        // Rows count from 1. The loop stops at the first row that differs, since one is enough to
        // mark the tick.
        for (int i = 1; i <= BasicRodHeat<long double>::Rows && same; ++i)
            same = Soft.Temp(i).Image() == ImageOf(Native.Temp(i));
        ++Ticks;
        if (!same) {
            ++Differing;
            if (FirstDiffering < 0)
                FirstDiffering = Ticks;
        }
        return released;
    }
};

struct MaterialStep {
    const char *Name;
    Decimal Step;
};
const MaterialStep Materials[] = {{"copper", HeatingSteps::Copper},       {"iron", HeatingSteps::Iron},
                                  {"glass", HeatingSteps::Glass},         {"aluminium", HeatingSteps::Aluminium},
                                  {"graphite", HeatingSteps::Carbon},     {"zinc", HeatingSteps::Zinc}};

} // namespace

TEST_CASE("the heat model with SoftExtended, bit for bit against the x87 unit")
{
    SUBCASE("warming until the front reaches 144, then cooling until the timer is released")
    {
        for (const auto &m : Materials) {
            INFO(doctest::String(m.Name));
            TwinRods rods(m.Step);
            rods.Heat(true);
            // The limit on ticks ends the loop if the front never gets there; the check after it
            // then fails instead of the test hanging.
            while (rods.Native.FFront < 144 && rods.Ticks < 50000)
                rods.Tick();
            CHECK(rods.Native.FFront == 144);
            rods.Heat(false);
            int cooling = 0;
            // Tick returns true when the timer is released. REQUIRE leaves the test case at once,
            // so a rod that never cools down cannot hold up the run.
            while (!rods.Tick())
                REQUIRE(++cooling < 1000000);
            INFO("first differing tick: ", rods.FirstDiffering);
            CHECK(rods.Differing == 0);
        }
    }
    SUBCASE("random on and off schedules")
    {
        std::mt19937 random(12);
        for (const auto &m : Materials) {
            INFO(doctest::String(m.Name));
            TwinRods rods(m.Step);
            // Spells of heating and cooling of random length, about 40 000
            // ticks. A cooling spell ends early when the timer is released;
            // then only heating starts the rod again.
            bool cold = true;
            while (rods.Ticks < 40000) {
                // After a release the rod must be heated. Otherwise the choice is even, and a
                // random number is drawn only then.
                const bool on = cold || random() % 2;
                rods.Heat(on);
                cold = false;
                // Heating spells last 1 to 3000 ticks, cooling ones 1 to 1500. The outer loop
                // looks at the total only between spells, so a run may pass 40000 by almost one
                // spell.
                const int spell = 1 + static_cast<int>(random() % (on ? 3000 : 1500));
                for (int t = 0; t < spell && !cold; ++t)
                    cold = rods.Tick();
            }
            INFO("first differing tick: ", rods.FirstDiffering);
            CHECK(rods.Differing == 0);
        }
    }
}

#endif // KALORIX_LONG_DOUBLE_IS_X87
