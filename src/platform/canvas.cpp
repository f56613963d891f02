// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"

#include "bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalorix {

namespace {

// Draws pictures, rectangles, lines and text into the image that BeginDraw hands over. The drawing
// methods stop when it returns null; otherwise they finish by passing EndDraw the area concerned,
// cut to the image. LineTo starts from the pen position the last call left behind. InvertFocus and
// Blend work on an image given by the caller, outside that pairing.
void Plot(TImage &img, int x, int y, TColor c)
{
    if (img.Contains(x, y))
        img.SetPixel(x, y, c);
}

// The pixels whose centres lie closer than width / 2 to the segment: a
// round-ended stroke with no antialiasing.
void WideLine(TImage &img, TPoint a, TPoint b, int width, TColor color)
{
    const double r = width / 2.0;
    const int pad = width / 2 + 1;
    // Only pixels near the segment are tested, and the cut to the image lets the loop write
    // through the row pointer with no further check.
    const TRect box = Intersect({std::min(a.X, b.X) - pad, std::min(a.Y, b.Y) - pad,
                                 std::max(a.X, b.X) + pad + 1, std::max(a.Y, b.Y) + pad + 1},
                                img.Rect());
    const double ax = a.X, ay = a.Y, vx = b.X - ax, vy = b.Y - ay, len2 = vx * vx + vy * vy;
    for (int y = box.Top; y < box.Bottom; ++y) {
        std::uint32_t *line = img.Line(y);
        for (int x = box.Left; x < box.Right; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            // t is the place on the segment nearest the pixel's centre, 0 at a and 1 at b.
            // Clamping it is what rounds the ends. When a and b are the same point, t stays 0,
            // which avoids dividing by zero and leaves a round dot. A horizontal line at Y 5 with
            // width 4 fills rows 3 to 6, whose centres are at most 1.5 away.
            double t = len2 > 0 ? ((cx - ax) * vx + (cy - ay) * vy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double dx = cx - (ax + t * vx), dy = cy - (ay + t * vy);
            if (dx * dx + dy * dy < r * r)
                line[x] = color;
        }
    }
}

// Bresenham from a towards b, leaving out b itself.
void ThinLine(TImage &img, TPoint a, TPoint b, TColor color)
{
    int x = a.X, y = a.Y;
    const int dx = std::abs(b.X - x), dy = -std::abs(b.Y - y);
    const int sx = x < b.X ? 1 : -1, sy = y < b.Y ? 1 : -1;
    // err holds the balance between steps in x and in y; dy is kept negative so that one sum
    // serves both. From (0,0) to (3,1) it starts at 2, and the pixels are (0,0), (1,0) and (2,1).
    // Equal ends draw nothing.
    int err = dx + dy;
    while (x != b.X || y != b.Y) {
        Plot(img, x, y, color);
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
    TImage *img = BeginDraw();
    if (!img)
        return;
    const TImage &src = bitmap.Image();
    const TRect dest = Intersect(Bounds(x, y, src.Width(), src.Height()), img->Rect());
    if (bitmap.Transparent()) {
        // The key is compared without its alpha byte, so a pixel matches by colour alone; those
        // that differ are written opaque.
        const TColor key = bitmap.TransparentColor() & 0x00FFFFFFu;
        for (int ty = dest.Top; ty < dest.Bottom; ++ty) {
            const std::uint32_t *from = src.Line(ty - y);
            std::uint32_t *to = img->Line(ty);
            for (int tx = dest.Left; tx < dest.Right; ++tx)
                if ((from[tx - x] & 0x00FFFFFFu) != key)
                    to[tx] = from[tx - x] | 0xFF000000u;
        }
    } else {
        for (int ty = dest.Top; ty < dest.Bottom; ++ty)
            std::copy_n(src.Line(ty - y) + (dest.Left - x), dest.Width(), img->Line(ty) + dest.Left);
    }
    EndDraw(dest);
}

void TCanvas::CopyRect(const TRect &dest, TCanvas &source, const TRect &sourceRect)
{
    const TImage *src = source.Image();
    // Past this test neither rectangle is empty, so the divisions by the destination's width and
    // height below cannot be by zero.
    if (!src || dest.Empty() || sourceRect.Empty())
        return;
    TImage *img = BeginDraw();
    if (!img)
        return;
    const TRect clip = Intersect(dest, img->Rect());
    if (dest.Width() == sourceRect.Width() && dest.Height() == sourceRect.Height()) {
        // The usual case, a picture or an item's surface at its own size:
        // whole rows, with no division per pixel.
        const int dx = sourceRect.Left - dest.Left, dy = sourceRect.Top - dest.Top;
        // The source's bounds, moved into destination coordinates, keep both row pointers in
        // range. With dest.Left 10 and sourceRect.Left 2, dx is -8, so source column 0 lands on
        // column 8 and nothing left of that is read.
        const TRect rows = Intersect(clip, {-dx, -dy, src->Width() - dx, src->Height() - dy});
        for (int ty = rows.Top; ty < rows.Bottom; ++ty) {
            const std::uint32_t *from = src->Line(ty + dy);
            std::uint32_t *to = img->Line(ty);
            for (int tx = rows.Left; tx < rows.Right; ++tx)
                to[tx] = from[tx + dx] | 0xFF000000u;
        }
        EndDraw(clip);
        return;
    }
    for (int ty = clip.Top; ty < clip.Bottom; ++ty) {
        // Nearest source pixel when the sizes differ.
        const int sy = sourceRect.Top + (ty - dest.Top) * sourceRect.Height() / dest.Height();
        std::uint32_t *to = img->Line(ty);
        for (int tx = clip.Left; tx < clip.Right; ++tx) {
            const int sx = sourceRect.Left + (tx - dest.Left) * sourceRect.Width() / dest.Width();
            if (src->Contains(sx, sy))
                to[tx] = src->Pixel(sx, sy) | 0xFF000000u;
        }
    }
    EndDraw(clip);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    TImage *img = BeginDraw();
    if (!img)
        return;
    const TRect r{left, top, right, bottom};
    img->FillRect(r, Brush.Color);
    // A pen width of 0 or less still gives a one-pixel border. The border lies inside the
    // rectangle, over the brush's fill, so it has to be drawn second.
    const int w = std::max(1, Pen.Width);
    img->FillRect({left, top, right, top + w}, Pen.Color);
    img->FillRect({left, bottom - w, right, bottom}, Pen.Color);
    img->FillRect({left, top, left + w, bottom}, Pen.Color);
    img->FillRect({right - w, top, right, bottom}, Pen.Color);
    EndDraw(Intersect(r, img->Rect()));
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = FPenPos, to{x, y};
    // Moved before BeginDraw can fail, so the next line starts at the right place even if this one
    // is not drawn.
    FPenPos = to;
    TImage *img = BeginDraw();
    if (!img)
        return;
    if (Pen.Width <= 1)
        ThinLine(*img, from, to, Pen.Color);
    else
        WideLine(*img, from, to, Pen.Width, Pen.Color);
    // The same margin as in WideLine, so that the area reported to EndDraw covers the whole
    // stroke.
    const int pad = Pen.Width / 2 + 1;
    EndDraw(Intersect({std::min(from.X, to.X) - pad, std::min(from.Y, to.Y) - pad,
                       std::max(from.X, to.X) + pad + 1, std::max(from.Y, to.Y) + pad + 1},
                      img->Rect()));
}

void TCanvas::TextOut(int x, int y, const std::string &text)
{
    const TTextImage t = Backend().RenderText(Font, text);
    TImage *img = BeginDraw();
    if (!img)
        return;
    const TRect cell = Bounds(x, y, t.Width, t.Height);
    img->FillRect(cell, Brush.Color);
    const TRect clip = Intersect(cell, img->Rect());
    for (int ty = clip.Top; ty < clip.Bottom; ++ty)
        for (int tx = clip.Left; tx < clip.Right; ++tx)
            if (t.Ink[static_cast<std::size_t>(ty - y) * t.Width + (tx - x)])
                img->SetPixel(tx, ty, Font.Color);
    EndDraw(clip);
}

void TCanvas::InvertFocus(TImage &img, const TRect &r, TPoint origin, const TRect &clip)
{
    if (r.Empty())
        return;
    const TRect c = Intersect(clip, img.Rect());
    // The dots keep their pattern wherever the rectangle is shown.
    auto dot = [&](int x, int y) {
        const int ix = x + origin.X, iy = y + origin.Y;
        // The parity is taken before the origin is added, so the dots move along with the
        // rectangle.
        if (((x + y) & 1) == 0 && PtInRect(c, ix, iy))
            img.SetPixel(ix, iy, img.Pixel(ix, iy) ^ 0x00FFFFFFu);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        // In a rectangle one pixel high both edges are the same row, and a second inversion would
        // wipe out the first.
        if (r.Bottom - 1 != r.Top)
            dot(x, r.Bottom - 1);
    }
    // The corners were done with the top and bottom edges, so the sides leave them out.
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Right - 1 != r.Left)
            dot(r.Right - 1, y);
    }
}

void TCanvas::Blend(TImage &to, int x, int y, const TImage &from, const TRect &clip)
{
    const TRect r = Intersect(Intersect(Bounds(x, y, from.Width(), from.Height()), clip), to.Rect());
    for (int ty = r.Top; ty < r.Bottom; ++ty) {
        const std::uint32_t *s = from.Line(ty - y) + (r.Left - x);
        std::uint32_t *d = to.Line(ty) + r.Left;
        // Alpha only decides whether a pixel is copied: 0 leaves the target as it was, while
        // anything else, even 1, replaces it whole with no mixing.
        for (int i = 0; i < r.Width(); ++i)
            if (s[i] >> 24)
                d[i] = s[i];
    }
}

} // namespace kalorix
