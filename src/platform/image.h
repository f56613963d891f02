// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A block of pixels, 0xAARRGGBB each. Pictures are opaque; an item's surface
// is clear (alpha 0) wherever its painting left it see-through. Every pixel
// is either fully opaque or fully clear.

#include "types.h"

#include <cstdint>
#include <vector>

namespace kalorix {

class TImage {
public:
    TImage() = default;
    TImage(int width, int height, TColor fill = 0);

    bool Null() const { return FWidth <= 0 || FHeight <= 0; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TRect Rect() const { return {0, 0, FWidth, FHeight}; }

    TColor Pixel(int x, int y) const { return FPixels[Index(x, y)]; }
    void SetPixel(int x, int y, TColor c) { FPixels[Index(x, y)] = c; }
    bool Contains(int x, int y) const { return PtInRect(Rect(), x, y); }

    std::uint32_t *Line(int y) { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
    const std::uint32_t *Line(int y) const { return FPixels.data() + static_cast<std::size_t>(y) * FWidth; }
    std::uint32_t *Bits() { return FPixels.data(); }
    const std::uint32_t *Bits() const { return FPixels.data(); }

    // Sets the size; the pixels are all `fill` afterwards.
    void Reset(int width, int height, TColor fill = 0);
    void Fill(TColor c) { FillRect(Rect(), c); }
    // Clipped to the image.
    void FillRect(const TRect &r, TColor c);

    friend bool operator==(const TImage &, const TImage &) = default;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * FWidth + x; }

    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
};

} // namespace kalorix
