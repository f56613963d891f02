// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dragdrop.h"

#include "backend.h"
#include "control.h"
#include "scrollbox.h"

#include <cstdlib>

namespace kalorix {

// Never deleted, so an item destroyed late in the program's exit can still call ControlDestroyed.
DragManager &DragManager::Instance()
{
    static DragManager *manager = new DragManager; // lives as long as the program
    return *manager;
}

void DragManager::Begin(TGraphicControl *source, TPoint start, int threshold, bool immediate)
{
    // The earlier drag ends in full, its source's EndDrag included, before any field is set for
    // the new one.
    if (FSource)
        Cancel();
    FSource = source;
    FOver = nullptr;
    FStart = start;
    FLast = start;
    FThreshold = threshold;
    FActive = false;
    FByKeys = false;
    if (immediate)
        Activate(start);
}

void DragManager::MouseMove(TPoint at)
{
    if (!FSource || FByKeys)
        return;
    FLast = at;
    if (!FActive) {
        // One axis is enough: with a threshold of 5, a move by (4, 4) still waits and one by (5,
        // 0) activates.
        if (std::abs(at.X - FStart.X) >= FThreshold || std::abs(at.Y - FStart.Y) >= FThreshold)
            Activate(at);
        return;
    }
    DragTo(at);
}

void DragManager::Activate(TPoint at)
{
    FActive = true;
    SetAcceptCursor(false);
    DragTo(at);
}

TGraphicControl *DragManager::TargetAt(TPoint at) const
{
    TScrollBox *box = FSource->Parent();
    return box ? box->ControlAt(at.X, at.Y) : nullptr;
}

void DragManager::DragTo(TPoint at)
{
    Over(TargetAt(at), at);
}

void DragManager::Over(TGraphicControl *target, TPoint at)
{
    bool accept = false;
    if (target != FOver) {
        if (FOver)
            Ask(FOver, at, static_cast<int>(TDragState::dsDragLeave));
        // Set before the question is asked, so that a target destroyed in its own handler is
        // cleared from FOver by ControlDestroyed.
        FOver = target;
        if (target)
            accept = Ask(target, at, static_cast<int>(TDragState::dsDragEnter));
    } else if (target) {
        accept = Ask(target, at, static_cast<int>(TDragState::dsDragMove));
    }
    // A handler may have ended the drag (its item gone).
    if (FSource)
        SetAcceptCursor(accept);
}

bool DragManager::Ask(TGraphicControl *target, TPoint at, int state)
{
    // Handlers get the point in the target's coordinates: (30, 40) over an item at (10, 10) is
    // asked as (20, 30).
    return target->DragOver(FSource, at.X - target->Left(), at.Y - target->Top(), static_cast<TDragState>(state));
}

void DragManager::MouseRelease(TPoint at)
{
    if (!FSource || FByKeys)
        return;
    FLast = at;
    // The threshold was never reached, so this was a click: no item is asked, and the source hears
    // an end without a target.
    if (!FActive) {
        Finish(nullptr, at);
        return;
    }
    Release(TargetAt(at), at);
}

void DragManager::KeyOver(TGraphicControl *target, TPoint at)
{
    if (!FSource)
        return;
    FByKeys = true;
    FLast = at;
    // Keys have no threshold to pass. Activate is not used here, since it would look for the
    // target by hit test.
    if (!FActive) {
        FActive = true;
        SetAcceptCursor(false);
    }
    Over(target, at);
}

void DragManager::KeyDrop(TGraphicControl *target, TPoint at)
{
    if (!FSource)
        return;
    FByKeys = true;
    FLast = at;
    if (!FActive) {
        Finish(nullptr, at);
        return;
    }
    Release(target, at);
}

void DragManager::Release(TGraphicControl *target, TPoint at)
{
    // Only an item other than the final target gets a separate leave; the target gets its own in
    // the question below.
    if (FOver && FOver != target)
        Ask(FOver, at, static_cast<int>(TDragState::dsDragLeave));
    FOver = nullptr;
    bool accepted = false;
    if (target && FSource) {
        // The last question carries the leave state, so one call both tells the target that the
        // drag is over and settles whether it drops.
        accepted = Ask(target, at, static_cast<int>(TDragState::dsDragLeave));
        if (accepted)
            target->DragDrop(FSource, at.X - target->Left(), at.Y - target->Top());
    }
    // If a handler destroyed the source, ControlDestroyed has already ended the drag and there is
    // nobody left to notify.
    if (FSource)
        Finish(accepted ? target : nullptr, at);
}

void DragManager::Cancel()
{
    if (!FSource)
        return;
    if (FActive && FOver)
        Ask(FOver, FLast, static_cast<int>(TDragState::dsDragLeave));
    FOver = nullptr;
    if (FSource)
        Finish(nullptr, FLast);
}

void DragManager::Finish(TGraphicControl *target, TPoint at)
{
    // All state is cleared before EndDrag is called. Its handler may then begin a new drag or
    // delete the source without this one being ended twice.
    TGraphicControl *source = FSource;
    FSource = nullptr;
    FOver = nullptr;
    FActive = false;
    FByKeys = false;
    EndCursor();
    const TPoint local = target ? TPoint{at.X - target->Left(), at.Y - target->Top()} : TPoint{};
    // The dragged item may destroy itself (and others) in its notice:
    // nothing here touches it afterwards.
    source->EndDrag(target, local.X, local.Y);
}

void DragManager::SetAcceptCursor(bool accept)
{
    // Remembered so that EndCursor resets the cursor once, and not at all for a drag that never
    // became active.
    FCursorSet = true;
    Backend().SetDragCursor(accept ? crDrag : crNoDrop);
}

void DragManager::EndCursor()
{
    if (FCursorSet) {
        FCursorSet = false;
        Backend().SetDragCursor(crDefault);
    }
}

void DragManager::ControlDestroyed(TGraphicControl *c)
{
    // Not an either-or with the test below: an item dragged over itself is both target and source.
    if (c == FOver)
        FOver = nullptr;
    if (c == FSource) {
        // Gone without a word: end the drag quietly.
        FSource = nullptr;
        FActive = false;
        FByKeys = false;
        EndCursor();
    }
}

} // namespace kalorix
