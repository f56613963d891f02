// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface with the pen, brush and font it keeps between calls.
// Subclasses say where the pixels go: a picture's own image, or an item on
// the workbench. The drawing itself is the same everywhere: no toolkit draws
// here but for the letters of TextOut, which the backend's fonts give.

#include "backend.h"
#include "image.h"
#include "types.h"

#include <string>

namespace kalorix {

class TBitmap;

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

struct TBrush {
    TColor Color = clWhite;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // The picture at (x, y), honouring its transparency.
    void Draw(int x, int y, const TBitmap &bitmap);
    // An opaque copy of source's rectangle onto dest, stretched if the sizes differ.
    void CopyRect(const TRect &dest, TCanvas &source, const TRect &sourceRect);
    // Outline with the pen, filled with the brush; Right and Bottom excluded.
    void Rectangle(int left, int top, int right, int bottom);
    void MoveTo(int x, int y) { FPenPos = {x, y}; }
    // A one-pixel pen leaves out the end point; a wider pen draws a round-ended
    // stroke of that width, without antialiasing.
    void LineTo(int x, int y);
    // Text whose cell starts at (x, y), on the brush colour.
    void TextOut(int x, int y, const std::string &text);
    // The dotted focus rectangle, drawn by inversion: a second call removes it.
    virtual void DrawFocusRect(const TRect &r) = 0;

    TPoint PenPos() const { return FPenPos; }
    // The pixels behind this canvas, where it has an image of its own.
    virtual const TImage *Image() const { return nullptr; }

    // Inverts every other pixel of the outline of r, which lies at `origin`
    // of img; clipped to `clip` (img's coordinates).
    static void InvertFocus(TImage &img, const TRect &r, TPoint origin, const TRect &clip);
    // Copies `from` onto `to` at (x, y); clear pixels of `from` leave `to` as it was.
    static void Blend(TImage &to, int x, int y, const TImage &from, const TRect &clip);

protected:
    // Called around every operation: Begin gives the pixels to draw on (or
    // nothing, and the operation is skipped), End tells which part changed.
    virtual TImage *BeginDraw() = 0;
    virtual void EndDraw(const TRect &changed) = 0;

private:
    TPoint FPenPos;
};

} // namespace kalorix
