// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// How the software extended type was chosen: SoftExtended (ours) against
// Boost.Multiprecision's cpp_bin_float with 64 binary digits and the x87
// exponent range, both measured against the x87 unit.
//   exactness: random operand pairs, +, - and <, compared bit for bit;
//   speed: the heat model's warming tick (170 additions and front tests).
// Prints a table; x86-64 only (it needs the x87 unit as the reference).
#include "apparatus/extended.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>

using namespace kalorix;
namespace mp = boost::multiprecision;
using BoostExtended = mp::number<mp::cpp_bin_float<64, mp::digit_base_2, void, std::int16_t, -16382, 16383>, mp::et_off>;

namespace {

X87Image ImageOf(const BoostExtended &v)
{
    if (v == 0)
        return {0, static_cast<std::uint16_t>(v.backend().sign() ? 0x8000 : 0)};
    return {static_cast<std::uint64_t>(v.backend().bits().limbs()[0]),
            static_cast<std::uint16_t>((v.backend().exponent() + 16383) | (v.backend().sign() ? 0x8000 : 0))};
}
using kalorix::ImageOf;

BoostExtended ToBoost(X87Image image)
{
    return BoostExtended(SoftExtended::FromImage(image).ToLongDouble()); // exact on x87
}

struct Counts {
    long Pairs = 0, Soft = 0, Boost = 0;
};

// Pairs of the model's ranges (temperatures 20..4096 against steps
// 1/128..16) or of any sign with exponents up to 140 places apart.
Counts Exactness(bool modelRanges, int pairs)
{
    std::mt19937_64 random(modelRanges ? 1 : 2);
    auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    auto significand = [&]() -> std::uint64_t {
        switch (below(3)) {
        case 0:
            return random() | (std::uint64_t{1} << 63);
        case 1:
            return (std::uint64_t{1} << 63) | (std::uint64_t{1} << below(64)) | (std::uint64_t{1} << below(64));
        default:
            return ~(std::uint64_t{1} << below(63));
        }
    };
    Counts c;
    for (int i = 0; i < pairs; ++i) {
        X87Image a, b;
        if (modelRanges) {
            a = {significand(), static_cast<std::uint16_t>(16383 + 4 + below(8))};
            b = {significand(), static_cast<std::uint16_t>(16383 - 7 + below(11))};
        } else {
            const unsigned e = 16383 - 160 + below(321);
            a = {significand(), static_cast<std::uint16_t>(e | (below(2) << 15))};
            b = {significand(), static_cast<std::uint16_t>((e - below(141) + 2) | (below(2) << 15))};
        }
        const long double na = SoftExtended::FromImage(a).ToLongDouble(), nb = SoftExtended::FromImage(b).ToLongDouble();
        const SoftExtended sa = SoftExtended::FromImage(a), sb = SoftExtended::FromImage(b);
        const BoostExtended ba = ToBoost(a), bb = ToBoost(b);
        ++c.Pairs;
        c.Soft += !(ImageOf(na + nb) == (sa + sb).Image()) || !(ImageOf(na - nb) == (sa - sb).Image())
            || (na < nb) != (sa < sb);
        c.Boost += !(ImageOf(na + nb) == ImageOf(BoostExtended(ba + bb)))
            || !(ImageOf(na - nb) == ImageOf(BoostExtended(ba - bb))) || (na < nb) != (ba < bb);
    }
    return c;
}

// The warming tick of the heat model as a plain loop over an array.
template <class T>
double WarmingTickNanoseconds(T step, T front)
{
    std::array<T, 171> t;
    t.fill(T(20));
    int result = 0;
    double best = 1e30;
    for (int round = 0; round < 15; ++round) {
        const int ticks = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < ticks; ++k) {
            for (int i = 1; i <= 170; ++i) {
                t[i - 1] += step;
                if (i < 170 && t[i - 1] >= front && t[i] < front && i > 25)
                    result = i - 25;
            }
            if (k % 200 == 0)
                t.fill(T(20)); // stay in the model's ranges
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / ticks);
    }
    std::printf("%s", result == -1 ? " " : ""); // keep the loop
    return best;
}

} // namespace

int main()
{
    const Counts model = Exactness(true, 1000000), any = Exactness(false, 1000000);
    std::printf("exactness against the x87 unit (pairs with any difference in +, - or <):\n");
    std::printf("  model's ranges:   SoftExtended %ld, cpp_bin_float %ld of %ld\n", model.Soft, model.Boost, model.Pairs);
    std::printf("  any sign, gaps to 140 places: SoftExtended %ld, cpp_bin_float %ld of %ld\n", any.Soft, any.Boost,
                any.Pairs);

    const double native = WarmingTickNanoseconds<long double>(0.4L, 60.0L);
    const double soft = WarmingTickNanoseconds<SoftExtended>(SoftExtended::Parse("0.4"), SoftExtended::Parse("60"));
    const double boost = WarmingTickNanoseconds<BoostExtended>(BoostExtended("0.4"), BoostExtended("60"));
    std::printf("warming tick, 170 rows (best of 15 x 2000 ticks):\n");
    std::printf("  x87 unit %.0f ns, SoftExtended %.0f ns, cpp_bin_float %.0f ns\n", native, soft, boost);
}
