#include "canvas.h"

#include "bitmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace kalorix {

namespace {

QFont ToQFont(const TFont &f)
{
    QFont font(f.Name);
    // A point size at 96 dots per inch, as the pictures are drawn at that scale.
    font.setPixelSize(static_cast<int>(std::lround(f.Size * 96.0 / 72.0)));
    font.setBold(f.Bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The pixels whose centres lie closer than width / 2 to the segment: a
// round-ended stroke with no antialiasing.
void WideLine(QPainter &p, QPoint a, QPoint b, int width, QColor color)
{
    const double r = width / 2.0;
    const int pad = width / 2 + 1;
    const QRect box = QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad);
    const double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int runStart = 0;
        bool inRun = false;
        for (int x = box.left(); x <= box.right() + 1; ++x) {
            bool on = false;
            if (x <= box.right()) {
                const double cx = x + 0.5, cy = y + 0.5;
                double t = len2 > 0 ? ((cx - ax) * vx + (cy - ay) * vy) / len2 : 0.0;
                t = std::clamp(t, 0.0, 1.0);
                const double dx = cx - (ax + t * vx), dy = cy - (ay + t * vy);
                on = dx * dx + dy * dy < r * r;
            }
            if (on && !inRun) {
                inRun = true;
                runStart = x;
            } else if (!on && inRun) {
                inRun = false;
                p.fillRect(QRect(runStart, y, x - runStart, 1), color);
            }
        }
    }
}

// Bresenham from a towards b, leaving out b itself.
void ThinLine(QPainter &p, QPoint a, QPoint b, QColor color)
{
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        p.fillRect(QRect(x, y, 1, 1), color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace

void TCanvas::Draw(int x, int y, const TBitmap &bitmap)
{
    if (bitmap.Empty())
        return;
    QPainter *p = BeginDraw();
    const QImage &img = bitmap.Transparent() ? bitmap.MaskedImage() : bitmap.Image();
    p->drawImage(QPoint(x, y), img);
    EndDraw(QRect(QPoint(x, y), img.size()));
}

void TCanvas::CopyRect(const TRect &dest, TCanvas &source, const TRect &sourceRect)
{
    const QImage *src = source.Image();
    if (!src)
        return;
    QPainter *p = BeginDraw();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(ToQRect(dest), *src, ToQRect(sourceRect));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    EndDraw(ToQRect(dest));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    QPainter *p = BeginDraw();
    const QRect r(left, top, right - left, bottom - top);
    p->fillRect(r, QColor::fromRgba(Brush.Color));
    const int w = std::max(1, Pen.Width);
    const QColor pen = QColor::fromRgba(Pen.Color);
    p->fillRect(QRect(left, top, r.width(), w), pen);
    p->fillRect(QRect(left, bottom - w, r.width(), w), pen);
    p->fillRect(QRect(left, top, w, r.height()), pen);
    p->fillRect(QRect(right - w, top, w, r.height()), pen);
    EndDraw(r);
}

void TCanvas::MoveTo(int x, int y)
{
    FPenPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = FPenPos, to(x, y);
    QPainter *p = BeginDraw();
    const QColor color = QColor::fromRgba(Pen.Color);
    if (Pen.Width <= 1)
        ThinLine(*p, from, to, color);
    else
        WideLine(*p, from, to, Pen.Width, color);
    FPenPos = to;
    const int pad = Pen.Width / 2 + 1;
    EndDraw(QRect(from, to).normalized().adjusted(-pad, -pad, pad, pad));
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    const QFont font = ToQFont(Font);
    const QFontMetrics fm(font);
    const QRect cell(x, y, fm.horizontalAdvance(text), fm.height());
    QPainter *p = BeginDraw();
    p->fillRect(cell, QColor::fromRgba(Brush.Color));
    p->setFont(font);
    p->setPen(QColor::fromRgba(Font.Color));
    p->drawText(QPoint(x, y + fm.ascent()), text);
    EndDraw(cell);
}

void TCanvas::DrawInvertedFocus(QPainter &p, const TRect &r)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    // Every other pixel of the outline, inverted: the difference with white.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    const QColor white(Qt::white);
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            p.fillRect(QRect(x, y, 1, 1), white);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        if (r.Bottom - 1 != r.Top)
            dot(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Right - 1 != r.Left)
            dot(r.Right - 1, y);
    }
    p.restore();
}

} // namespace kalorix
