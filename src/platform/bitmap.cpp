// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap.h"

#include <map>

namespace kalorix {

namespace {

// Loads pictures by upper-cased name and lets them be drawn into. A load first checks the list of
// names made unavailable for tests, then a process-wide cache, which asks the backend only on a
// miss. The canvas is made on first use and draws straight into its bitmap's image.
std::vector<std::string> &Unavailable()
{
    static std::vector<std::string> names;
    return names;
}

bool IsUnavailable(const std::string &upper)
{
    for (const std::string &n : Unavailable())
        if (n == "*" || n == upper)
            return true;
    return false;
}

// Every picture is decoded once; a missing one is asked for again next time.
const TImage *CachedPicture(const std::string &upper)
{
    static std::map<std::string, TImage> cache;
    auto it = cache.find(upper);
    if (it == cache.end()) {
        TImage img;
        if (!Backend().LoadPicture(upper, img) || img.Null())
            return nullptr;
        it = cache.emplace(upper, std::move(img)).first;
    }
    // The pointer stays good as more pictures are added, because a std::map does not move its
    // entries.
    return &it->second;
}

} // namespace

std::string UpperAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

class TBitmapCanvas final : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap &owner) : FOwner(owner) {}
    void DrawFocusRect(const TRect &r) override
    {
        InvertFocus(FOwner.FImage, r, {0, 0}, FOwner.FImage.Rect());
    }
    const TImage *Image() const override { return &FOwner.FImage; }

protected:
    // A null here makes the drawing methods stop before they touch any pixels.
    TImage *BeginDraw() override { return FOwner.FImage.Null() ? nullptr : &FOwner.FImage; }
    void EndDraw(const TRect &) override {}

private:
    TBitmap &FOwner;
};

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

bool TBitmap::LoadFromResourceName(const std::string &name)
{
    const std::string upper = UpperAscii(name);
    // Asked before the cache, so that a picture loaded earlier fails as well.
    if (IsUnavailable(upper))
        return false;
    const TImage *img = CachedPicture(upper);
    if (!img)
        return false;
    FImage = *img;
    return true;
}

TColor TBitmap::TransparentColor() const
{
    // An explicit colour wins, even while the picture is empty; otherwise a picture 16 high gives
    // the pixel at column 0, row 15, forced opaque.
    if (FTransparentColor)
        return *FTransparentColor;
    if (FImage.Null())
        return clWhite;
    return FImage.Pixel(0, FImage.Height() - 1) | 0xFF000000u;
}

TCanvas &TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TBitmapCanvas>(*this);
    return *FCanvas;
}

void TBitmap::SetUnavailableForTesting(const std::vector<std::string> &names)
{
    Unavailable().clear();
    for (const std::string &n : names)
        Unavailable().push_back(UpperAscii(n));
}

} // namespace kalorix
