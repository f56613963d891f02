// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture: loaded by resource name from the program's own pictures, drawn
// with or without a transparent colour, and drawn into through its own canvas.

#include "canvas.h"
#include "image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kalorix {

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    // Loads the named picture; names are matched without regard to case.
    // Returns false, leaving the picture empty, when there is no such picture.
    bool LoadFromResourceName(const std::string &name);

    bool Empty() const { return FImage.Null(); }
    int Width() const { return FImage.Width(); }
    int Height() const { return FImage.Height(); }

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on) { FTransparent = on; }
    // Without an explicit colour the bottom-left pixel is transparent.
    void SetTransparentColor(TColor color) { FTransparentColor = color; }
    TColor TransparentColor() const;

    TCanvas &Canvas();
    const TImage &Image() const { return FImage; }

    // Test seam: pictures that will not load, by name ("*" for all of them).
    static void SetUnavailableForTesting(const std::vector<std::string> &names);

private:
    friend class TBitmapCanvas;

    TImage FImage;
    bool FTransparent = false;
    std::optional<TColor> FTransparentColor;
    std::unique_ptr<TCanvas> FCanvas;
};

// Upper case of the ASCII letters, as picture names are compared.
std::string UpperAscii(std::string s);

} // namespace kalorix
