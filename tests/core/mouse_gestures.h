// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse's gestures on a workbench without a window, at points of its
// items, as the core's tests give them.

#include "platform/control.h"
#include "platform/scrollbox.h"

namespace kalorix::test {

// Pressed at (fx, fy) of one item, moved in four steps, released at (tx, ty)
// of another.
inline void DragOnto(TScrollBox &box, TMouseButton b, const TGraphicControl *from, int fx, int fy,
                     const TGraphicControl *to, int tx, int ty)
{
    const int x0 = from->Left() + fx, y0 = from->Top() + fy;
    const int x1 = to->Left() + tx, y1 = to->Top() + ty;
    box.MouseDown(b, {}, x0, y0);
    for (int i = 1; i <= 4; ++i)
        box.MouseMove({}, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
    box.MouseUp(b, {}, x1, y1);
}

// A left-button move by (dx, dy), taken 5 pixels into the item.
inline void LeftMoveBy(TScrollBox &box, const TGraphicControl *c, int dx, int dy)
{
    const int x = c->Left() + 5, y = c->Top() + 5;
    box.MouseDown(TMouseButton::mbLeft, {}, x, y);
    box.MouseMove({}, x + dx, y + dy);
    box.MouseUp(TMouseButton::mbLeft, {}, x + dx, y + dy);
}

inline void ClickAt(TScrollBox &box, const TGraphicControl *c, int x, int y)
{
    box.MouseDown(TMouseButton::mbLeft, {}, c->Left() + x, c->Top() + y);
    box.MouseUp(TMouseButton::mbLeft, {}, c->Left() + x, c->Top() + y);
}

} // namespace kalorix::test
