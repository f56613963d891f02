// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bench_picture.h"

#include "platform/control.h"
#include "platform/scrollbox.h"

#include <algorithm>

namespace kalorix::BenchPicture {

TRect Area(TScrollBox &box)
{
    TRect covered{0, 0, 0, 0};
    bool any = false;
    for (const TGraphicControl *c : box.ZOrder()) {
        const TRect b = c->BoundsRect();
        if (b.Empty())
            continue;
        if (!any) {
            covered = b;
            any = true;
            continue;
        }
        covered.Left = std::min(covered.Left, b.Left);
        covered.Top = std::min(covered.Top, b.Top);
        covered.Right = std::max(covered.Right, b.Right);
        covered.Bottom = std::max(covered.Bottom, b.Bottom);
    }
    // The bench has no part left of or above its origin: an item there is
    // cut off on the screen as in the picture.
    return {std::max(0, covered.Left - Margin), std::max(0, covered.Top - Margin), std::max(0, covered.Right) + Margin,
            std::max(0, covered.Bottom) + Margin};
}

TImage Make(TScrollBox &box, int zoom)
{
    box.Flush(); // every item painted as the screen will show it
    const TRect area = Area(box);
    TImage one;
    box.Render(area, one, false);
    int z = std::max(1, zoom);
    auto tooBig = [&one](long long z) {
        return std::max(one.Width(), one.Height()) * z > MaxSide ||
               static_cast<long long>(one.Width()) * one.Height() * z * z > MaxPixels;
    };
    while (z > 1 && tooBig(z))
        --z;
    if (z == 1)
        return one;
    TImage big(one.Width() * z, one.Height() * z);
    for (int y = 0; y < one.Height(); ++y) {
        const std::uint32_t *from = one.Line(y);
        for (int dy = 0; dy < z; ++dy) {
            std::uint32_t *to = big.Line(y * z + dy);
            for (int x = 0; x < one.Width(); ++x)
                std::fill_n(to + x * z, z, from[x]);
        }
    }
    return big;
}

} // namespace kalorix::BenchPicture
