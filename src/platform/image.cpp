// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image.h"

#include <algorithm>

namespace kalorix {

// Sizes a block of pixels and fills it whole or by rectangle, cutting rectangles to the image so
// that no row is written past its ends.
TImage::TImage(int width, int height, TColor fill)
{
    Reset(width, height, fill);
}

void TImage::Reset(int width, int height, TColor fill)
{
    // A negative size becomes 0: -5 by 3 leaves no pixels.
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
    FPixels.assign(static_cast<std::size_t>(FWidth) * FHeight, fill);
}

void TImage::FillRect(const TRect &r, TColor c)
{
    const TRect clip = Intersect(r, Rect());
    for (int y = clip.Top; y < clip.Bottom; ++y)
        std::fill(Line(y) + clip.Left, Line(y) + clip.Right, c);
}

} // namespace kalorix
