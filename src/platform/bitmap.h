#pragma once
// A picture: loaded by resource name from the pictures compiled into the
// program, drawn with or without a transparent colour, and drawn into through
// its own canvas.

#include "canvas.h"

#include <QImage>
#include <QStringList>
#include <memory>
#include <optional>

namespace kalorix {

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    // Loads the named picture; names are matched without regard to case.
    // Returns false, leaving the picture empty, when there is no such picture.
    bool LoadFromResourceName(const QString &name);

    bool Empty() const { return FImage.isNull(); }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on);
    // Without an explicit colour the bottom-left pixel is transparent.
    void SetTransparentColor(TColor color);
    TColor TransparentColor() const;

    TCanvas &Canvas();
    const QImage &Image() const { return FImage; }
    // The picture with its transparent colour cleared, made when first needed.
    const QImage &MaskedImage() const;

    // Test seam: pictures that will not load, by name ("*" for all of them).
    static void SetUnavailableForTesting(const QStringList &names);

private:
    friend class TBitmapCanvas;
    void Changed();

    QImage FImage;
    bool FTransparent = false;
    std::optional<TColor> FTransparentColor;
    mutable QImage FMasked;
    std::unique_ptr<TCanvas> FCanvas;
};

} // namespace kalorix
