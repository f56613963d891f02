// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_item.h"

#include "platform/dialogs.h"
#include "platform/i18n.h"
#include "platform/scrollbox.h"
#include "wastebox.h"

#include <algorithm>

namespace kalorix {

// Gives an item its picture and turns mouse events into moves, drags and recalls, steered by its
// ItemClass row. The constructor sizes the item to one frame of the strip and routes the events to
// virtual methods, so a class changes behaviour by overriding them. A left press sets FDragging
// and the grab point, which the following mouse moves and the release use; a right press starts a
// drag that finishes in DoEndDrag. The row is kept by reference and must outlive the item. Without
// a picture FBitmap is empty, and the drawing code checks for that.
BenchItem::BenchItem(TScrollBox *Owner, const ItemClass &Class) : TGraphicControl(Owner), FClass(Class)
{
    FBitmap = std::make_unique<TBitmap>();
    // The frame count is tested before it divides the width, and the width test leaves each frame
    // at least one pixel wide.
    if (FBitmap->LoadFromResourceName(Class.Resource) && Class.Frames > 0
        && FBitmap->Width() >= Class.Frames) {
        switch (Class.Transparent) {
        case Transparency::Opaque:
            FBitmap->SetTransparent(false);
            break;
        case Transparency::BottomLeft:
            FBitmap->SetTransparent(true);
            break;
        case Transparency::White:
            FBitmap->SetTransparent(true);
            FBitmap->SetTransparentColor(clWhite);
            break;
        }
        SetHeight(FBitmap->Height());
        SetWidth(FBitmap->Width() / Class.Frames);
    } else {
        ShowMessage(Tr(Class.FailMessage));
        FBitmap.reset();
        SetHeight(64);
        SetWidth(64);
    }
    if (Class.Hint) {
        SetHint(Tr(Class.Hint));
        SetShowHint(true);
    }
    FDragging = false;

    OnMouseDown = [this](TGraphicControl *s, TMouseButton b, TShiftState sh, int x, int y) { DoMouseDown(s, b, sh, x, y); };
    OnMouseMove = [this](TGraphicControl *s, TShiftState sh, int x, int y) { DoMouseMove(s, sh, x, y); };
    OnMouseUp = [this](TGraphicControl *s, TMouseButton b, TShiftState sh, int x, int y) { DoMouseUp(s, b, sh, x, y); };
    OnDragOver = [this](TGraphicControl *s, TGraphicControl *src, int x, int y, TDragState st, bool &a) {
        DoDragOver(s, src, x, y, st, a);
    };
    if (Class.AcceptsDrops)
        OnDragDrop = [this](TGraphicControl *s, TGraphicControl *src, int x, int y) { DoDragDrop(s, src, x, y); };
    OnEndDrag = [this](TGraphicControl *s, TGraphicControl *t, int x, int y) { DoEndDrag(s, t, x, y); };
}

BenchItem::~BenchItem() = default;

void BenchItem::Retranslate()
{
    // Translates the row's source text, not the hint now shown, so the language can change
    // repeatedly.
    if (FClass.Hint)
        SetHint(Tr(FClass.Hint));
}

void BenchItem::Paint()
{
    FShownFrame = 0;
    if (!FBitmap)
        Canvas().Rectangle(0, 0, Width(), Height());
    else
        Canvas().Draw(0, 0, *FBitmap); // the item's bounds show frame 1 of a strip
}

TRect BenchItem::FrameRect(int k) const
{
    if (!FBitmap)
        return {};
    // In a strip 64 wide with 2 frames, frame 2 spans 32 to 64. k is not checked against the frame
    // count.
    const int w = FBitmap->Width() / FClass.Frames;
    return TRect{w * (k - 1), 0, w * k, FBitmap->Height()};
}

void BenchItem::ShowFrame(int k)
{
    if (!FBitmap)
        return;
    Canvas().CopyRect(TRect{0, 0, Width(), Height()}, FBitmap->Canvas(), FrameRect(k));
    FShownFrame = k; // after the copy: a paint that was due runs first
}

void BenchItem::DoMouseDown(TGraphicControl *, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) {
        if (LeftPressTaken(X, Y))
            return; // the item may have been recalled elsewhere: nothing more here
        FDragging = true;
        StartMove();
        // The grab point is in the item's own coordinates. Each step is the pointer's distance
        // from it, which falls back to zero once the item has caught up.
        FGrabX = X;
        FGrabY = Y;
    } else if (Button == TMouseButton::mbRight && CanStartDrag()) {
        // The drag takes the pointer: a left move still going on ends here,
        // or it would go on moving the item after a drop put it somewhere.
        FDragging = false;
        BeginDrag(false);
        // Focus rectangles are drawn by inverting pixels, so DoEndDrag removes this one by drawing
        // it again.
        Canvas().DrawFocusRect(TRect{0, 0, Width(), Height()});
        if (FClass.SavesHomeOnRightPress) {
            FHomeLeft = Left();
            FHomeTop = Top();
        }
    }
}

namespace {

// A move's step on one axis, held so that it never takes the item farther
// out than BenchItem::Reach (or than it already is).
int Held(int at, int step)
{
    // Summed in long long so that a large step cannot overflow int.
    const long long to = static_cast<long long>(at) + step;
    // At 15300 a step of 100 is cut to 60, ending on Reach. An item already at 16000 gets 16000 as
    // its limit: it cannot go farther out but can come back freely.
    const long long most = std::max<long long>(BenchItem::Reach, at < 0 ? -static_cast<long long>(at) : at);
    return static_cast<int>(std::clamp(to, -most, most) - at);
}

} // namespace

void BenchItem::DoMouseMove(TGraphicControl *, TShiftState, int X, int Y)
{
    Hover(X, Y);
    if (FDragging)
        MoveBy(Held(Left(), X - FGrabX), Held(Top(), Y - FGrabY), false);
}

void BenchItem::DoMouseUp(TGraphicControl *, TMouseButton Button, TShiftState, int X, int Y)
{
    if (!FDragging || (!FClass.MoveEndsOnAnyButton && Button != TMouseButton::mbLeft))
        return;
    FDragging = false;
    // The release may come at a new pointer position, so it makes a last step. MoveEnded follows
    // it, so that a class saving its home there gets the final place.
    MoveBy(Held(Left(), X - FGrabX), Held(Top(), Y - FGrabY), true);
    MoveEnded();
}

void BenchItem::MoveBy(int dx, int dy, bool)
{
    SetLeft(Left() + dx);
    SetTop(Top() + dy);
}

void BenchItem::DoDragOver(TGraphicControl *, TGraphicControl *, int, int, TDragState, bool &Accept)
{
    Accept = false;
}

void BenchItem::DoDragDrop(TGraphicControl *, TGraphicControl *, int, int) {}

void BenchItem::DoEndDrag(TGraphicControl *, TGraphicControl *Target, int, int)
{
    // A drag that ended on no target gives null here and only has its rectangle removed.
    if (dynamic_cast<TWastesBox *>(Target)) {
        DeleteOnBin(Target);
        // The item may have deleted itself by now, so nothing after this call may touch its
        // members.
        return;
    }
    Canvas().DrawFocusRect(TRect{0, 0, Width(), Height()});
}

void BenchItem::DeleteOnBin(TGraphicControl *Bin)
{
    // The bin is told while the item still exists. The item must have been made with new, and an
    // override that calls this method must not use the object afterwards.
    Bin->Perform(WM_USER, 0, 0);
    delete this;
}

void BenchItem::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_USER && FClass.AnswersRecall)
        WMUser(Message);
}

void BenchItem::WMUser(TMessage &)
{
    // The home place is (0, 0) until something saves another.
    SetLeft(FHomeLeft);
    SetTop(FHomeTop);
}

} // namespace kalorix
