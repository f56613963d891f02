// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the experiment that decide where things go and what may be
// linked to what, free of any window so that they can be checked alone.

#include "platform/geometry.h"

#include <array>

namespace kalorix {

constexpr int SlotCount = 6;

// The six slots of a paper in its own coordinates, one-pixel gaps between them.
constexpr std::array<TRect, SlotCount> PaperSlots{{
    {4, 1, 48, 138},
    {49, 1, 93, 138},
    {94, 1, 138, 138},
    {139, 1, 183, 138},
    {184, 1, 228, 138},
    {229, 1, 273, 138},
}};

// The empty slot (1..6) whose rectangle holds (x, y), or 0.
constexpr int FreeSlotAt(const std::array<bool, SlotCount> &occupied, int x, int y)
{
    int found = 0;
    for (int i = 1; i <= SlotCount; ++i)
        if (!occupied[i - 1] && PtInRect(PaperSlots[i - 1], x, y))
            found = i;
    return found;
}

struct Offset {
    int X, Y;
};

// Where a rod stands in slot i, from the paper's top-left corner: it rises
// 4 pixels above the sheet and reaches 26 pixels below it.
constexpr Offset DockOffset(int slot)
{
    return {PaperSlots[slot - 1].Left + 20, PaperSlots[slot - 1].Top - 5};
}

// Where a burner attached under a rod stands, from the rod's top-left corner.
constexpr Offset BurnerOffset(int burnerHeight)
{
    return {-10, burnerHeight + 50};
}

// A paper takes a rod standing nowhere into an empty slot under the pointer.
constexpr bool PaperTakesRod(bool rodStands, const std::array<bool, SlotCount> &occupied, int x, int y)
{
    return !rodStands && FreeSlotAt(occupied, x, y) != 0;
}

// A rod takes a burner only while it stands on a paper without one, and only
// a burner that is attached nowhere.
constexpr bool RodTakesBurner(bool rodStands, bool rodHasBurner, bool burnerAttached)
{
    return rodStands && !rodHasBurner && !burnerAttached;
}

} // namespace kalorix
