// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "control.h"

#include "dragdrop.h"
#include "scrollbox.h"

#include <algorithm>

namespace kalorix {

// ---- canvas of an item ---------------------------------------------------

TImage *TControlCanvas::BeginDraw()
{
    // During Paint the surface is handed out as it stands, so an Invalidate made from within Paint
    // cannot start a nested PaintNow here.
    if (FOwner.FPainting)
        return &FOwner.FSurface;
    // Drawn outside Paint: over what Paint shows now.
    if (FOwner.FPaintDue)
        FOwner.PaintNow();
    return FOwner.FSurface.Null() ? nullptr : &FOwner.FSurface;
}

void TControlCanvas::EndDraw(const TRect &changed)
{
    // Strokes made inside Paint are not passed on one by one; drawing done elsewhere must tell the
    // parent which part to show again.
    if (!FOwner.FPainting)
        FOwner.Changed(changed);
}

void TControlCanvas::DrawFocusRect(const TRect &r)
{
    // Inside Paint the inversion goes into the surface itself and is wiped by the next repaint.
    // Outside it the rectangle is only listed, the surface stays as it was, and the listed
    // rectangle outlasts a repaint.
    if (FOwner.FPainting) {
        InvertFocus(FOwner.FSurface, r, {0, 0}, FOwner.FSurface.Rect());
        return;
    }
    // Inversion undoes itself, so a second one removes the first.
    auto &rects = FOwner.FFocusRects;
    auto it = std::find(rects.begin(), rects.end(), r);
    if (it != rects.end())
        rects.erase(it);
    else
        rects.push_back(r);
    FOwner.Changed(r);
}

// ---- the item --------------------------------------------------------------

TGraphicControl::TGraphicControl(TScrollBox *Owner) : FOwner(Owner), FCanvas(*this)
{
    if (FOwner)
        FOwner->InsertComponent(this);
}

TGraphicControl::~TGraphicControl()
{
    // The drag manager lets go first, as it keeps bare pointers to the dragged item and to the one
    // under the pointer. No OnEndDrag is raised for an item destroyed this way.
    DragManager::Instance().ControlDestroyed(this);
    if (FParent)
        FParent->Show(this, false);
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TGraphicControl::SetParent(TScrollBox *parent)
{
    if (parent == FParent)
        return;
    // The old parent must hear of the removal while FParent still names it; a null parent then
    // leaves the item hidden.
    if (FParent)
        FParent->Show(this, false);
    FParent = parent;
    if (FParent)
        FParent->Show(this, true);
}

void TGraphicControl::SetBounds(int left, int top, int width, int height)
{
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    // Both places need redrawing: a 10 by 10 item moved from (0, 0) to (5, 0) reports {0, 0, 10,
    // 10} and {5, 0, 15, 10}.
    const TRect before = BoundsRect();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // Whatever was drawn outside Paint goes with a move.
    FPaintDue = true;
    if (FParent) {
        FParent->ItemChanged(before);
        FParent->ItemChanged(BoundsRect());
        FParent->GeometryChanged();
    }
}

void TGraphicControl::BringToFront()
{
    if (FParent)
        FParent->Raise(this);
    Invalidate();
}

void TGraphicControl::SendToBack()
{
    if (FParent)
        FParent->Lower(this);
    Invalidate();
}

void TGraphicControl::SetCursor(TCursor c)
{
    FCursor = c;
}

void TGraphicControl::Invalidate()
{
    // Nothing is painted here. Several calls before the item is next shown or drawn on cost a
    // single Paint.
    FPaintDue = true;
    Changed({0, 0, FWidth, FHeight});
}

void TGraphicControl::Changed(const TRect &local)
{
    // From the item's coordinates to the parent's: {0, 0, 4, 4} on an item at (10, 20) becomes
    // {10, 20, 14, 24}.
    if (FParent)
        FParent->ItemChanged(OffsetRect(local, FLeft, FTop));
}

void TGraphicControl::PaintNow()
{
    FSurface.Reset(FWidth, FHeight, 0);
    // Cleared before Paint runs, so that an Invalidate called inside Paint is kept and leads to
    // another Paint later.
    FPaintDue = false;
    FPainting = true;
    Paint();
    FPainting = false;
}

const TImage &TGraphicControl::Surface()
{
    if (FPaintDue)
        PaintNow();
    return FSurface;
}

void TGraphicControl::BeginDrag(bool Immediate, int Threshold)
{
    const TPoint start = FParent ? FParent->LastMouse() : TPoint{};
    DragManager::Instance().Begin(this, start, Threshold, Immediate);
}

bool TGraphicControl::Dragging() const
{
    return DragManager::Instance().Source() == this;
}

std::intptr_t TGraphicControl::Perform(unsigned Msg, std::intptr_t WParam, std::intptr_t LParam)
{
    // Result starts at 0, which is what the caller gets when no override of WndProc sets it.
    TMessage m{Msg, WParam, LParam, 0};
    WndProc(m);
    return m.Result;
}

void TGraphicControl::WndProc(TMessage &) {}

void TGraphicControl::Paint() {}

bool TGraphicControl::DragOver(TGraphicControl *Source, int X, int Y, TDragState State)
{
    // An item without a handler refuses the drag, and so does a handler that leaves Accept alone.
    bool accept = false;
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, accept);
    return accept;
}

void TGraphicControl::DragDrop(TGraphicControl *Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TGraphicControl::EndDrag(TGraphicControl *Target, int X, int Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

} // namespace kalorix
