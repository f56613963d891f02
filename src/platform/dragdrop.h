// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drag and drop between items of the program. A drag begun on an item goes
// active once the pointer has moved the threshold; then the item under the
// pointer is asked whether it accepts (entering, moving, leaving); a button
// release asks it once more and drops only if it accepts; the dragged item
// then hears how the drag ended. Escape or the loss of the pointer cancel.

#include "geometry.h"

namespace kalorix {

class TGraphicControl;

class DragManager final {
public:
    static DragManager &Instance();

    // `start` is where the button went down, in the workbench's coordinates.
    void Begin(TGraphicControl *source, TPoint start, int threshold, bool immediate);
    TGraphicControl *Source() const { return FSource; }
    bool Active() const { return FActive; }

    // Fed by the workbench while the dragged item holds the pointer; points
    // in the workbench's coordinates.
    void MouseMove(TPoint at);
    void MouseRelease(TPoint at);
    void Cancel();

    // The keyboard's drag: the keys name the target and the point on it
    // (workbench coordinates) instead of the pointer's hit test; asked,
    // dropped and ended as a mouse drag is. The mouse does not steer it.
    void KeyOver(TGraphicControl *target, TPoint at);
    void KeyDrop(TGraphicControl *target, TPoint at);
    bool ByKeys() const { return FSource && FByKeys; }

    // An item going away must not be asked or told anything afterwards.
    void ControlDestroyed(TGraphicControl *c);

private:
    DragManager() = default;
    void Activate(TPoint at);
    void DragTo(TPoint at);
    void Over(TGraphicControl *target, TPoint at);
    void Release(TGraphicControl *target, TPoint at);
    TGraphicControl *TargetAt(TPoint at) const;
    bool Ask(TGraphicControl *target, TPoint at, int state);
    void Finish(TGraphicControl *target, TPoint at);
    void SetAcceptCursor(bool accept);
    void EndCursor();

    TGraphicControl *FSource = nullptr;
    TGraphicControl *FOver = nullptr;
    TPoint FStart;
    TPoint FLast;
    int FThreshold = 5;
    bool FActive = false;
    bool FCursorSet = false;
    bool FByKeys = false;
};

} // namespace kalorix
