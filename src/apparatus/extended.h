// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Temperatures in the x87 80-bit extended format: a 64-bit significand,
// rounded to nearest (ties to even) after every step. The experiment's
// figures depend on it: 100 steps of 0.4 from 20 reach 60 only in this
// format. Where long double is that format (x86, x86-64) it is used as it
// is; elsewhere (arm64, WebAssembly) SoftExtended computes the same bits.
// Plain C++, no toolkit.

#include <bit>
#include <cfloat>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <type_traits>

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
#define KALORIX_LONG_DOUBLE_IS_X87 1
#else
#define KALORIX_LONG_DOUBLE_IS_X87 0
#endif

namespace kalorix {

// Whether long double is the x87 format on this target.
inline constexpr bool NativeX87 = KALORIX_LONG_DOUBLE_IS_X87;

// The 80-bit image of an x87 value: the significand with its explicit
// integer bit, then the sign and the 15-bit biased exponent.
struct X87Image {
    std::uint64_t Significand = 0;
    std::uint16_t SignExponent = 0;
    friend constexpr bool operator==(const X87Image &, const X87Image &) = default;
};

// The x87 extended arithmetic that the heat model uses, in software:
// addition, subtraction and comparison of finite values, each result
// rounded to a 64-bit significand, nearest, ties to even, exactly as the
// x87 unit does it. Infinities and NaNs are not represented: the model's
// temperatures stay between 20 and a few thousand degrees.
class SoftExtended {
public:
    constexpr SoftExtended() = default; // +0

#if LDBL_MANT_DIG >= 64
    // Exact where long double is x87; rounded to nearest where it is wider.
    // Implicit, like the long double it stands in for.
    constexpr SoftExtended(long double v) { *this = FromLongDouble(v); }
#else
    // A long double with fewer digits has already lost them (0.4L is 0.4
    // widened): write decimals with KALORIX_DECIMAL, or Parse them.
    SoftExtended(long double) = delete;
#endif

    // A decimal such as "20.01" rounded as the compiler rounds the long
    // double literal 20.01L on x87 (correctly, to nearest). At most 18
    // significant digits and a value within 2^-16382 .. 2^64.
    static constexpr SoftExtended Parse(std::string_view text);

    static constexpr SoftExtended FromImage(X87Image image);
    constexpr X87Image Image() const;

    // Exact where long double has at least 64 significand bits.
    constexpr long double ToLongDouble() const;

    friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b); }
    friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b)
    {
        b.FNegative = !b.FNegative;
        return Add(a, b);
    }
    constexpr SoftExtended operator-() const
    {
        SoftExtended r = *this;
        r.FNegative = !r.FNegative;
        return r;
    }
    constexpr SoftExtended &operator+=(SoftExtended b) { return *this = *this + b; }
    constexpr SoftExtended &operator-=(SoftExtended b) { return *this = *this - b; }

    friend constexpr bool operator==(SoftExtended a, SoftExtended b)
    {
        return (a.FSignificand == 0 && b.FSignificand == 0)
            || (a.FSignificand == b.FSignificand && a.FExponent == b.FExponent && a.FNegative == b.FNegative);
    }
    friend constexpr std::weak_ordering operator<=>(SoftExtended a, SoftExtended b)
    {
        if (a.FSignificand == 0 && b.FSignificand == 0)
            return std::weak_ordering::equivalent; // +0 == -0
        if (a.FNegative != b.FNegative)
            return a.FNegative ? std::weak_ordering::less : std::weak_ordering::greater;
        const std::weak_ordering magnitude = CompareMagnitude(a, b);
        return a.FNegative ? 0 <=> magnitude : magnitude;
    }

private:
    static constexpr std::uint64_t Top = std::uint64_t{1} << 63;
    static constexpr int MinExponent = -16382; // of the smallest normal, 2^-16382
    static constexpr int ZeroExponent = -(1 << 30); // below every value's

    // Never in a constant expression: a compile-time call that gets here
    // fails to compile; at run time it stops the program.
    [[noreturn]] static void Unsupported() { std::abort(); }

    static constexpr SoftExtended Make(bool negative, int exponent, std::uint64_t significand)
    {
        SoftExtended r;
        r.FNegative = negative;
        r.FExponent = significand ? exponent : ZeroExponent;
        r.FSignificand = significand;
        return r;
    }

    static constexpr std::weak_ordering CompareMagnitude(SoftExtended a, SoftExtended b)
    {
        if (a.FExponent != b.FExponent)
            return a.FExponent <=> b.FExponent;
        return a.FSignificand <=> b.FSignificand;
    }

    // Rounds significand + rest / 2^64 to nearest, ties to even.
    static constexpr SoftExtended Round(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest)
    {
        if (rest > Top || (rest == Top && (significand & 1))) {
            if (++significand == 0) { // carried into the next power of two
                significand = Top;
                ++exponent;
            }
        }
        return Make(negative, exponent, significand);
    }

    static constexpr SoftExtended Add(SoftExtended a, SoftExtended b);
    static constexpr SoftExtended FromLongDouble(long double v);

    // The value is FSignificand * 2^(FExponent - 63); the significand's top
    // bit is set unless the value is zero. Values below 2^-16382 stay
    // normalised here and are denormalised only in the image: sums of
    // values on the x87 grid that fall there are exact.
    std::uint64_t FSignificand = 0;
    std::int32_t FExponent = ZeroExponent;
    bool FNegative = false;
};

constexpr SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b)
{
    if (b.FSignificand == 0)
        return a.FSignificand ? a : Make(a.FNegative && b.FNegative, 0, 0);
    if (a.FSignificand == 0)
        return b;
    if (CompareMagnitude(a, b) < 0) {
        const SoftExtended t = a;
        a = b;
        b = t;
    }
    // More than 65 places below a, b is less than half of a's last place,
    // even of the smaller place below a power of two: a stays as it is.
    const std::uint32_t d = static_cast<std::uint32_t>(a.FExponent - b.FExponent);
    if (d > 65)
        return a;
    // Align b with a: `shifted` is what lies within a's places, `rest` the
    // bits shifted out, as a fraction of a's last place; at 65 places the
    // last bit of b is kept as a sticky one so that no tie is faked.
    std::uint64_t shifted = 0, rest = 0;
    if (d == 0) {
        shifted = b.FSignificand;
    } else if (d < 64) {
        shifted = b.FSignificand >> d;
        rest = b.FSignificand << (64 - d);
    } else if (d == 64) {
        rest = b.FSignificand;
    } else {
        rest = (b.FSignificand >> 1) | (b.FSignificand & 1);
    }

    int exponent = a.FExponent;
    if (a.FNegative == b.FNegative) {
        std::uint64_t sum = a.FSignificand + shifted;
        if (sum < shifted) { // carry out: one place more (b was within 63 places, rest's last bit is 0)
            rest = (rest >> 1) | (sum << 63);
            sum = (sum >> 1) | Top;
            ++exponent;
        }
        return Round(a.FNegative, exponent, sum, rest);
    }

    // |a| >= |b|: a - (shifted + rest / 2^64), borrowing from a's last place.
    std::uint64_t difference = a.FSignificand - shifted - (rest != 0);
    rest = 0 - rest;
    if (difference == 0) {
        if (rest == 0)
            return Make(false, 0, 0); // x - x is +0
        difference = rest;
        rest = 0;
        exponent -= 64;
    }
    // A shift of more than one place happens only when b was at most one
    // place below a; then rest is 0 or one half and the shift is exact.
    const int s = std::countl_zero(difference);
    if (s != 0) {
        difference = (difference << s) | (rest >> (64 - s));
        rest <<= s;
        exponent -= s;
    }
    return Round(a.FNegative, exponent, difference, rest);
}

constexpr SoftExtended SoftExtended::Parse(std::string_view text)
{
    // text = digits [. digits] [e [+-] digits], value = integer * 10^scale.
    std::uint64_t integer = 0;
    int scale = 0, digits = 0;
    bool point = false, any = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            if (integer == 0 && c == '0') {
                if (point)
                    --scale;
                continue;
            }
            if (++digits > 18)
                Unsupported();
            integer = integer * 10 + static_cast<std::uint64_t>(c - '0');
            if (point)
                --scale;
        } else {
            break;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        bool negative = false;
        if (++i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        int power = 0;
        bool powerDigits = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            powerDigits = true;
            power = power * 10 + (text[i] - '0');
            if (power > 100)
                Unsupported();
        }
        if (!powerDigits)
            Unsupported();
        scale += negative ? -power : power;
    }
    if (!any || i != text.size())
        Unsupported();
    if (integer == 0)
        return SoftExtended();

    for (; scale > 0; --scale) { // a whole number: exact if it fits
        if (integer > UINT64_MAX / 10)
            Unsupported();
        integer *= 10;
    }
    std::uint64_t divisor = 1;
    for (; scale < 0; ++scale) {
        if (divisor > UINT64_MAX / 160) // keeps 2 * remainder within 64 bits
            Unsupported();
        divisor *= 10;
    }

    // Long division, one binary digit at a time, then one more digit and
    // whether anything remains: enough to round to nearest, ties to even.
    const std::uint64_t whole = integer / divisor;
    std::uint64_t remainder = integer % divisor;
    auto nextBit = [&]() -> std::uint64_t {
        remainder *= 2;
        if (remainder >= divisor) {
            remainder -= divisor;
            return 1;
        }
        return 0;
    };
    std::uint64_t significand = 0;
    int exponent = 0, missing = 0;
    if (whole != 0) {
        missing = std::countl_zero(whole);
        significand = whole << missing;
        exponent = 63 - missing;
    } else {
        exponent = -1;
        while (!nextBit())
            --exponent;
        significand = Top;
        missing = 63;
    }
    for (int k = missing - 1; k >= 0; --k)
        significand |= nextBit() << k;
    const std::uint64_t half = nextBit();
    const SoftExtended r = Round(false, exponent, significand, half ? (remainder ? Top | 1 : Top) : (remainder ? 1 : 0));
    if (r.FExponent < MinExponent)
        Unsupported();
    return r;
}

constexpr SoftExtended SoftExtended::FromLongDouble(long double v)
{
#if LDBL_MANT_DIG == 113 && LDBL_MAX_EXP == 16384
    // IEEE quadruple (arm64, WebAssembly): taken apart by its bits, with no
    // arithmetic on the value. Clang 19 crashes folding a quadruple fabs of
    // a constant while it weighs inlining a call such as SoftExtended(20).
    using Bits = unsigned __int128;
    const Bits bits = __builtin_bit_cast(Bits, v); // std::bit_cast is missing from emscripten 3.1.6
    const bool negative = (bits >> 127) != 0;
    const int biased = static_cast<int>(bits >> 112) & 0x7fff;
    const Bits fraction = bits & ((Bits{1} << 112) - 1);
    if (biased == 0x7fff) // NaN or infinity
        Unsupported();
    if (biased == 0) {
        if (fraction != 0)
            Unsupported(); // below 2^-16382, off the grid handled here
        return Make(negative, 0, 0);
    }
    // 113 significant bits: the top 64 kept, rounded to nearest by the 49 below.
    const Bits significand = Bits{1} << 112 | fraction;
    const std::uint64_t rest = static_cast<std::uint64_t>(significand) << 15;
    return Round(negative, biased - 16383, static_cast<std::uint64_t>(significand >> 49), rest);
#else
    if (v != v || v - v != 0) // NaN or infinity
        Unsupported();
    const bool negative = __builtin_signbit(v);
    if (v == 0)
        return Make(negative, 0, 0);
    if (negative)
        v = -v;
    // Scale by powers of two (exact) into [2^63, 2^64), keeping
    // v * 2^(exponent - 63) equal to the value.
    int exponent = 63;
    constexpr long double two64 = 18446744073709551616.0L, two63 = two64 / 2;
    while (v >= two64 * two64) {
        v /= two64;
        exponent += 64;
    }
    while (v >= two64) {
        v /= 2;
        ++exponent;
    }
    while (v < 1) {
        v *= two64;
        exponent -= 64;
    }
    while (v < two63) {
        v *= 2;
        --exponent;
    }
    std::uint64_t significand = static_cast<std::uint64_t>(v);
    const long double fraction = v - static_cast<long double>(significand); // exact, 0 on x87
    const std::uint64_t rest = fraction > 0.5L ? Top | 1 : fraction == 0.5L ? Top : fraction > 0 ? 1 : 0;
    const SoftExtended r = Round(negative, exponent, significand, rest);
    if (r.FExponent < MinExponent && !NativeX87)
        Unsupported(); // rounding onto the subnormal grid is not done here
    return r;
#endif
}

constexpr X87Image SoftExtended::Image() const
{
    const std::uint16_t sign = FNegative ? 0x8000 : 0;
    if (FSignificand == 0)
        return {0, sign};
    if (FExponent > 16383)
        Unsupported();
    if (FExponent < MinExponent) // subnormal: exact by construction
        return {FSignificand >> (MinExponent - FExponent), sign};
    return {FSignificand, static_cast<std::uint16_t>(sign | (FExponent + 16383))};
}

constexpr SoftExtended SoftExtended::FromImage(X87Image image)
{
    const bool negative = image.SignExponent & 0x8000;
    const int biased = image.SignExponent & 0x7fff;
    if (image.Significand == 0 && biased == 0)
        return Make(negative, 0, 0);
    if (biased == 0x7fff || (biased != 0 && !(image.Significand & Top)))
        Unsupported(); // infinity, NaN, unnormal
    if (biased == 0) { // subnormal
        const int s = std::countl_zero(image.Significand);
        return Make(negative, MinExponent - s, image.Significand << s);
    }
    return Make(negative, biased - 16383, image.Significand);
}

constexpr long double SoftExtended::ToLongDouble() const
{
    long double v = static_cast<long double>(FSignificand);
    if (FSignificand != 0) {
        for (int e = FExponent - 63; e > 0; e -= 32)
            v *= e >= 32 ? 4294967296.0L : static_cast<long double>(std::uint64_t{1} << e);
        for (int e = FExponent - 63; e < 0; e += 32)
            v /= e <= -32 ? 4294967296.0L : static_cast<long double>(std::uint64_t{1} << -e);
    }
    return FNegative ? -v : v;
}

#if defined(KALORIX_SOFT_EXTENDED) || !KALORIX_LONG_DOUBLE_IS_X87
using Extended = SoftExtended;
#else
using Extended = long double; // the x87 unit itself
#endif

// A decimal constant of the model in both spellings, written once as
// KALORIX_DECIMAL(20.01): the long double literal, which the compiler rounds
// to the x87 format where long double is that format, and its text, which
// SoftExtended::Parse rounds in the same way everywhere.
struct Decimal {
    long double Literal;
    std::string_view Text;
};
#define KALORIX_DECIMAL(x) (::kalorix::Decimal{x##L, #x})

template <class T = Extended>
constexpr T FromDecimal(Decimal d)
{
    if constexpr (std::is_same_v<T, SoftExtended>) {
        return SoftExtended::Parse(d.Text);
    } else {
        static_assert(std::is_same_v<T, long double> && NativeX87, "long double holds the model's values only on x87");
        return d.Literal;
    }
}

// The 80-bit image of either kind of value.
inline X87Image ImageOf(SoftExtended v)
{
    return v.Image();
}
#if KALORIX_LONG_DOUBLE_IS_X87
inline X87Image ImageOf(long double v)
{
    static_assert(std::endian::native == std::endian::little);
    X87Image image; // the significand's 8 bytes, then sign and exponent
    __builtin_memcpy(&image.Significand, &v, 8);
    __builtin_memcpy(&image.SignExponent, reinterpret_cast<const unsigned char *>(&v) + 8, 2);
    return image;
}
#endif

} // namespace kalorix
