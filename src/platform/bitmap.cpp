#include "bitmap.h"

#include <QHash>
#include <QPainter>

namespace kalorix {

namespace {

QStringList &Unavailable()
{
    static QStringList names;
    return names;
}

// Every picture is decoded once; items share it until they draw into theirs.
const QImage &CachedPicture(const QString &upperName)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(upperName);
    if (it == cache.end()) {
        QImage img(QStringLiteral(":/pictures/%1.png").arg(upperName));
        if (!img.isNull())
            img = img.convertToFormat(QImage::Format_RGB32);
        it = cache.insert(upperName, img);
    }
    return *it;
}

} // namespace

class TBitmapCanvas final : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap &owner) : FOwner(owner) {}
    void DrawFocusRect(const TRect &r) override
    {
        QPainter *p = BeginDraw();
        DrawInvertedFocus(*p, r);
        EndDraw(ToQRect(r));
    }
    const QImage *Image() const override { return &FOwner.FImage; }

protected:
    QPainter *BeginDraw() override
    {
        FPainter.begin(&FOwner.FImage);
        return &FPainter;
    }
    void EndDraw(const QRect &) override
    {
        FPainter.end();
        FOwner.Changed();
    }

private:
    TBitmap &FOwner;
    QPainter FPainter;
};

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

bool TBitmap::LoadFromResourceName(const QString &name)
{
    const QString upper = name.toUpper();
    if (Unavailable().contains(QStringLiteral("*")) || Unavailable().contains(upper))
        return false;
    const QImage &img = CachedPicture(upper);
    if (img.isNull())
        return false;
    FImage = img;
    Changed();
    return true;
}

void TBitmap::SetTransparent(bool on)
{
    FTransparent = on;
    FMasked = QImage();
}

void TBitmap::SetTransparentColor(TColor color)
{
    FTransparentColor = color;
    FMasked = QImage();
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentColor)
        return *FTransparentColor;
    if (FImage.isNull())
        return clWhite;
    return FImage.pixel(0, FImage.height() - 1) | 0xFF000000u;
}

TCanvas &TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TBitmapCanvas>(*this);
    return *FCanvas;
}

const QImage &TBitmap::MaskedImage() const
{
    if (FMasked.isNull() && !FImage.isNull()) {
        const QRgb key = TransparentColor() & 0x00FFFFFFu;
        // Every pixel ends fully opaque or fully clear, so premultiplied is the
        // same picture, and the painter blends it on its fast path.
        FMasked = FImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < FMasked.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(FMasked.scanLine(y));
            for (int x = 0; x < FMasked.width(); ++x)
                if ((line[x] & 0x00FFFFFFu) == key)
                    line[x] = 0;
        }
    }
    return FMasked;
}

void TBitmap::Changed()
{
    FMasked = QImage();
}

void TBitmap::SetUnavailableForTesting(const QStringList &names)
{
    Unavailable() = QStringList();
    for (const QString &n : names)
        Unavailable().append(n.toUpper());
}

} // namespace kalorix
