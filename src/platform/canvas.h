#pragma once
// A drawing surface with the pen, brush and font it keeps between calls.
// Subclasses say where the pixels go: a picture's own image, or an item on
// the workbench.

#include "types.h"

#include <QImage>
#include <QString>

class QPainter;

namespace kalorix {

class TBitmap;

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

struct TBrush {
    TColor Color = clWhite;
};

struct TFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Size = 8; // points at 96 dots per inch
    bool Bold = false;
    TColor Color = clBlack;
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
    void MoveTo(int x, int y);
    // A one-pixel pen leaves out the end point; a wider pen draws a round-ended
    // stroke of that width, without antialiasing.
    void LineTo(int x, int y);
    // Text whose cell starts at (x, y), on the brush colour.
    void TextOut(int x, int y, const QString &text);
    // The dotted focus rectangle, drawn by inversion: a second call removes it.
    virtual void DrawFocusRect(const TRect &r) = 0;

    QPoint PenPos() const { return FPenPos; }
    // The pixels behind this canvas, where it has an image of its own.
    virtual const QImage *Image() const { return nullptr; }

    // Inverts every other pixel of the rectangle's outline.
    static void DrawInvertedFocus(QPainter &p, const TRect &r);

protected:
    // Called around every operation: Begin gives a painter onto the target,
    // End tells which part of it changed.
    virtual QPainter *BeginDraw() = 0;
    virtual void EndDraw(const QRect &changed) = 0;

private:
    QPoint FPenPos;
};

} // namespace kalorix
