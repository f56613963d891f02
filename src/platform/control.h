// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A windowless item on the workbench: position, size, stacking order, hint,
// cursor, a canvas and the mouse and drag-and-drop events. The workbench
// keeps what the item last painted and shows it; an item may destroy itself
// inside its own event handlers.

#include "canvas.h"
#include "image.h"
#include "types.h"

#include <functional>
#include <string>
#include <vector>

namespace kalorix {

class TGraphicControl;
class TScrollBox;

using TMouseEvent = std::function<void(TGraphicControl *Sender, TMouseButton Button,
                                       TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent =
    std::function<void(TGraphicControl *Sender, TShiftState Shift, int X, int Y)>;
using TDragOverEvent = std::function<void(TGraphicControl *Sender, TGraphicControl *Source,
                                          int X, int Y, TDragState State, bool &Accept)>;
using TDragDropEvent =
    std::function<void(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y)>;
using TEndDragEvent =
    std::function<void(TGraphicControl *Sender, TGraphicControl *Target, int X, int Y)>;

// The canvas of an item. Inside Paint it draws what the item shows; drawn
// elsewhere, it shows at once and lasts until the item is next invalidated.
class TControlCanvas final : public TCanvas {
public:
    explicit TControlCanvas(TGraphicControl &owner) : FOwner(owner) {}
    void DrawFocusRect(const TRect &r) override;

protected:
    TImage *BeginDraw() override;
    void EndDraw(const TRect &changed) override;

private:
    TGraphicControl &FOwner;
};

class TGraphicControl {
public:
    explicit TGraphicControl(TScrollBox *Owner);
    virtual ~TGraphicControl();
    TGraphicControl(const TGraphicControl &) = delete;
    TGraphicControl &operator=(const TGraphicControl &) = delete;

    TScrollBox *Owner() const { return FOwner; }
    // The item shows on its parent; without one it is hidden.
    void SetParent(TScrollBox *parent);
    TScrollBox *Parent() const { return FParent; }
    bool Visible() const { return FParent != nullptr; }

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }

    void BringToFront();
    void SendToBack();

    const std::string &Hint() const { return FHint; }
    void SetHint(const std::string &hint) { FHint = hint; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool on) { FShowHint = on; }

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c);

    TCanvas &Canvas() { return FCanvas; }
    // Throws away what was drawn outside Paint; Paint runs again before the
    // item is next shown.
    void Invalidate();

    // Starts a drag of this item that becomes active once the pointer has
    // moved the threshold from where it was pressed.
    void BeginDrag(bool Immediate, int Threshold = 5);
    bool Dragging() const;

    // Sends a message synchronously: the handler has run when this returns.
    std::intptr_t Perform(unsigned Msg, std::intptr_t WParam, std::intptr_t LParam);

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    virtual void Paint();

    // What the keyboard asks of an item (keyboard.h), in its own coordinates:
    // where a left press starts a move (false: a left press would not move
    // it now), where a left click does the item's own thing (false: it has
    // none), and the places where a drag of Source would be taken.
    virtual bool MovePoint(TPoint &At) const
    {
        At = {0, 0};
        return true;
    }
    virtual bool ClickPoint(TPoint &) const { return false; }
    virtual std::vector<TRect> DropPlaces(const TGraphicControl *) const { return {}; }

    // Called by the platform.
    bool DragOver(TGraphicControl *Source, int X, int Y, TDragState State);
    void DragDrop(TGraphicControl *Source, int X, int Y);
    void EndDrag(TGraphicControl *Target, int X, int Y);

    // What the item shows, painted if it was due: the workbench draws this,
    // then inverts the focus rectangles over it.
    const TImage &Surface();
    const std::vector<TRect> &FocusRects() const { return FFocusRects; }
    bool PaintDue() const { return FPaintDue; }

protected:
    virtual void WndProc(TMessage &Message);

private:
    friend class TControlCanvas;
    friend class TScrollBox;
    void Changed(const TRect &local);
    void PaintNow();

    TScrollBox *FOwner;
    TScrollBox *FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TControlCanvas FCanvas;
    TImage FSurface;
    bool FPaintDue = true;
    bool FPainting = false;
    std::vector<TRect> FFocusRects;
    std::string FHint;
    bool FShowHint = false;
    TCursor FCursor = crDefault;
};

} // namespace kalorix
