// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where rods and burners go and what may be linked to what, checked without
// any window.

#include "apparatus/rules.h"

#include <doctest/doctest.h>

using namespace kalorix;

namespace {

using Occupancy = std::array<bool, SlotCount>;

// Slots are numbered from 1 while the array counts from 0, hence the shift by one: slot 3 sets
// o[2]. Slot 0 leaves the whole sheet free. The index is not range-checked, so callers must pass 0
// to SlotCount.
Occupancy OnlyTaken(int slot)
{
    // The braces set the flags to false; without them the array would hold indeterminate values.
    Occupancy o{};
    if (slot != 0)
        o[slot - 1] = true;
    return o;
}

} // namespace

TEST_CASE("the free slot under a point")
{
    // The one-pixel gaps between slots belong to neither neighbour.
    const struct {
        // Slot is the expected answer, with 0 for a point where no slot can be used. The name is
        // printed when a check on that row fails.
        const char *Name;
        int X, Y, Slot;
    } cases[] = {
        {"x=47 last column of slot 1", 47, 70, 1},
        {"x=48 gap 1|2", 48, 70, 0},
        {"x=49 first column of slot 2", 49, 70, 2},
        {"x=92 last column of slot 2", 92, 70, 2},
        {"x=93 gap 2|3", 93, 70, 0},
        {"x=94 first column of slot 3", 94, 70, 3},
        {"x=138 gap 3|4", 138, 70, 0},
        {"x=139 first column of slot 4", 139, 70, 4},
        {"x=183 gap 4|5", 183, 70, 0},
        {"x=184 first column of slot 5", 184, 70, 5},
        {"x=228 gap 5|6", 228, 70, 0},
        {"x=229 first column of slot 6", 229, 70, 6},
        {"x=272 last column of slot 6", 272, 70, 6},
        {"x=273 right of slot 6", 273, 70, 0},
        {"x=3 left of slot 1", 3, 70, 0},
        {"x=4 first column of slot 1", 4, 70, 1},
        {"y=0 above the slots", 20, 0, 0},
        {"y=1 top row", 20, 1, 1},
        {"y=137 bottom row", 20, 137, 1},
        {"y=138 below the slots", 20, 138, 0},
        {"y=0 in slot 6 column", 250, 0, 0},
        {"y=137 in slot 6 column", 250, 137, 6},
        {"y=138 in slot 6 column", 250, 138, 0},
        {"negative point", -1, -1, 0},
    };
    for (const auto &c : cases) {
        INFO(doctest::String(c.Name));
        // An empty occupancy leaves geometry alone to decide the result.
        CHECK(FreeSlotAt(Occupancy{}, c.X, c.Y) == c.Slot);
        // A second check against the rectangle table itself, so the lookup and PaperSlots cannot
        // drift apart. The guard keeps answer 0 from indexing PaperSlots[-1].
        if (c.Slot != 0)
            CHECK(PtInRect(PaperSlots[c.Slot - 1], c.X, c.Y));
    }
}

TEST_CASE("a taken slot is not free, its neighbours still are")
{
    for (int slot = 1; slot <= SlotCount; ++slot) {
        INFO("slot ", slot, " taken");
        const TRect r = PaperSlots[slot - 1];
        // The middle of the rectangle is far from its edges, so a result of 0 here comes from the
        // occupancy and not from a gap.
        CHECK(FreeSlotAt(OnlyTaken(slot), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) == 0);
        for (int other = 1; other <= SlotCount; ++other) {
            if (other == slot)
                continue;
            const TRect o = PaperSlots[other - 1];
            // Left and top belong to the slot, so its corner must give the slot's own number while
            // a different one is taken.
            CHECK(FreeSlotAt(OnlyTaken(slot), o.Left, o.Top) == other);
        }
    }
    Occupancy all{};
    all.fill(true);
    // The point (20, 70) lies in slot 1 and would give 1 on an empty sheet.
    CHECK(FreeSlotAt(all, 20, 70) == 0);
}

TEST_CASE("where a rod stands in each slot")
{
    // The slots repeat every 45 pixels and the rod stands 20 right of the slot's left edge: slot 1
    // starts at 4 and gives 24, slot 2 starts at 49 and gives 69.
    const int dx[SlotCount] = {24, 69, 114, 159, 204, 249};
    for (int slot = 1; slot <= SlotCount; ++slot) {
        INFO("slot ", slot);
        const Offset at = DockOffset(slot);
        CHECK(at.X == dx[slot - 1]);
        // Slot top less 5: the rod rises 4 pixels above the sheet and, 170
        // high, reaches 26 below the 140-pixel sheet.
        CHECK(at.Y == -4);
    }
}

TEST_CASE("where an attached burner stands")
{
    const struct {
        const char *Name;
        // Dy is the height plus 50 in both rows: 120 gives 170 and 64 gives 114. X does not depend
        // on the height.
        int Height, Dy;
    } cases[] = {{"burner picture, 120 high", 120, 170}, {"plain 64 x 64 burner", 64, 114}};
    for (const auto &c : cases) {
        INFO(doctest::String(c.Name));
        const Offset at = BurnerOffset(c.Height);
        CHECK(at.X == -10);
        CHECK(at.Y == c.Dy);
    }
}

TEST_CASE("a paper takes a free rod over an empty slot")
{
    const struct {
        const char *Name;
        bool RodStands;
        int TakenSlot; // 0: all free
        int X, Y;
        bool Takes;
    } cases[] = {
        {"free rod over free slot 1", false, 0, 47, 1, true},
        {"free rod over free slot 2", false, 0, 49, 137, true},
        {"free rod over a gap", false, 0, 48, 70, false},
        {"free rod above the slots", false, 0, 20, 0, false},
        {"free rod below the slots", false, 0, 20, 138, false},
        {"free rod over a taken slot", false, 3, 100, 70, false},
        {"free rod beside a taken slot", false, 3, 150, 70, true},
        {"standing rod over a free slot", true, 0, 20, 70, false},
        {"standing rod over a taken slot", true, 1, 20, 70, false},
    };
    for (const auto &c : cases) {
        INFO(doctest::String(c.Name));
        // With slot 3 taken, x=100 falls inside it and is refused, while x=150 falls in slot 4 and
        // is accepted. A rod that already stands is refused whether the slot below is free or
        // taken.
        CHECK(PaperTakesRod(c.RodStands, OnlyTaken(c.TakenSlot), c.X, c.Y) == c.Takes);
    }
}

TEST_CASE("a rod takes a free burner while it stands without one")
{
    const struct {
        const char *Name;
        bool RodStands, RodHasBurner, BurnerAttached, Takes;
    } cases[] = {
        {"standing, no burner, free burner", true, false, false, true},
        {"free rod", false, false, false, false},
        {"rod already has a burner", true, true, false, false},
        {"burner attached elsewhere", true, false, true, false},
        {"everything taken", true, true, true, false},
        {"free rod, attached burner", false, false, true, false},
    };
    for (const auto &c : cases) {
        INFO(doctest::String(c.Name));
        // One row of the table yields true: the rod stands, has no burner, and the burner is
        // unattached. Changing one of these three is enough to refuse.
        CHECK(RodTakesBurner(c.RodStands, c.RodHasBurner, c.BurnerAttached) == c.Takes);
    }
}
