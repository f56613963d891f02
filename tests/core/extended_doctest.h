// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Failure messages show extended values as their 80-bit image and a decimal.

#include "apparatus/extended.h"

#include <cstdio>
#include <doctest/doctest.h>

namespace doctest {
template <>
struct StringMaker<kalorix::X87Image> {
    static String convert(const kalorix::X87Image &image)
    {
        char text[48];
        // Sign and exponent, then the significand, zero-padded: 1.0 reads 3fff:8000000000000000.
        std::snprintf(text, sizeof text, "%04x:%016llx", unsigned(image.SignExponent),
                      static_cast<unsigned long long>(image.Significand));
        return text;
    }
};
template <>
struct StringMaker<kalorix::SoftExtended> {
    static String convert(const kalorix::SoftExtended &v)
    {
        char text[48];
        std::snprintf(text, sizeof text, " (%.21Lg)", v.ToLongDouble());
        return StringMaker<kalorix::X87Image>::convert(v.Image()) + text;
    }
};
} // namespace doctest
