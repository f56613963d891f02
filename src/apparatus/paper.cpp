// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "paper.h"

#include "platform/i18n.h"

#include "bunsen.h"
#include "rod.h"

#include <algorithm>

namespace kalorix {

namespace {
const ItemClass PaperClass{"PAPER4", 1, Transparency::Opaque, N_("Θερμοσκοπικό χαρτί"), N_("Paper image not loaded"),
                           /*MoveEndsOnAnyButton*/ false, /*SavesHomeOnRightPress*/ true,
                           /*AnswersRecall*/ true, /*AcceptsDrops*/ true, BinRule::Takes, "paper"};

void Shift(TGraphicControl *c, int dx, int dy)
{
    c->SetLeft(c->Left() + dx);
    c->SetTop(c->Top() + dy);
}
} // namespace

TPaper::TPaper(TScrollBox *Owner) : BenchItem(Owner, PaperClass) {}

void TPaper::Paint()
{
    if (FBitmap)
        DrawFronts();
    else
        Canvas().Rectangle(0, 0, Width(), Height());
}

void TPaper::DrawFronts()
{
    if (!FBitmap)
        return;
    for (int i = 0; i < SlotCount; ++i) {
        const TRod *rod = FSlots[i];
        if (rod && rod->FFront > 0) // a line of no length leaves no mark
            PaintBar(i + 1, rod->Left() - Left() + 4, rod->FFront);
    }
    Canvas().Draw(0, 0, *FBitmap);
}

void TPaper::PaintBar(int Slot, int X, int Front)
{
    TCanvas &c = FBitmap->Canvas();
    c.Pen.Color = clBlue;
    c.Pen.Width = 6;
    // Height() + 2 puts the foot just below the sheet's edge: with a height of 138 and a front of
    // 30 the line runs from y 140 up to 110.
    c.MoveTo(X, Height() + 2);
    c.LineTo(X, Height() + 2 - Front);
    FBars[Slot - 1] = std::max(FBars[Slot - 1], Front);
}

void TPaper::PaintBars(const std::array<int, SlotCount> &Bars)
{
    if (!FBitmap)
        return;
    // DockOffset(i + 1).X + 4 is the x that DrawFronts gets for a docked rod: slot 2 starts at 49,
    // so 49 + 20 + 4 = 73.
    for (int i = 0; i < SlotCount; ++i)
        if (Bars[i] > 0)
            PaintBar(i + 1, DockOffset(i + 1).X + 4, Bars[i]);
    Invalidate();
}

void TPaper::UpdateFronts(bool Draw)
{
    if (Draw && FBitmap)
        DrawFronts();
    for (TRod *rod : FSlots)
        if (rod)
            rod->BringToFront();
}

std::array<bool, SlotCount> TPaper::Occupied() const
{
    std::array<bool, SlotCount> occupied{};
    for (int i = 0; i < SlotCount; ++i)
        occupied[i] = FSlots[i] != nullptr;
    return occupied;
}

void TPaper::DoDragOver(TGraphicControl *, TGraphicControl *Source, int X, int Y, TDragState, bool &Accept)
{
    auto *rod = dynamic_cast<TRod *>(Source);
    Accept = rod && PaperTakesRod(rod->FPaper != nullptr, Occupied(), X, Y);
}

std::vector<TRect> TPaper::DropPlaces(const TGraphicControl *Source) const
{
    std::vector<TRect> places;
    auto *rod = dynamic_cast<const TRod *>(Source);
    if (!rod)
        return places;
    // Only the part of a slot on the sheet takes a rod (a paper without its
    // picture is smaller than its slots).
    for (const TRect &slot : PaperSlots) {
        // Without a picture the sheet is 64 by 64: slot 1 shrinks to (4, 1, 48, 64) with its
        // centre at (26, 32), slot 2 keeps a strip from 49 to 64, and slots 3 to 6 come out empty
        // and are skipped.
        const TRect r = Intersect(slot, TRect{0, 0, Width(), Height()});
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        if (!r.Empty() && PaperTakesRod(rod->FPaper != nullptr, Occupied(), x, y))
            places.push_back(r);
    }
    return places;
}

void TPaper::DoDragDrop(TGraphicControl *, TGraphicControl *Source, int X, int Y)
{
    auto *rod = dynamic_cast<TRod *>(Source);
    if (!rod)
        return;
    const int slot = FreeSlotAt(Occupied(), X, Y);
    if (slot == 0)
        return;
    FSlots[slot - 1] = rod;
    const Offset at = DockOffset(slot);
    rod->SetLeft(Left() + at.X);
    rod->SetTop(Top() + at.Y);
    rod->FPaper = this;
    rod->FSlot = slot;
    // A paper created after the rod lies above it and would hide the rod
    // standing in it.
    rod->BringToFront();
}

void TPaper::MoveBy(int dx, int dy, bool FinalStep)
{
    // Shift moves the rods without touching their home places, so a rod lifted off later still
    // returns to its own home.
    Shift(this, dx, dy);
    for (TRod *rod : FSlots) {
        if (!rod)
            continue;
        Shift(rod, dx, dy);
        // The release step leaves the burners where the last move put them.
        if (!FinalStep && rod->FBunsen)
            Shift(rod->FBunsen, dx, dy);
    }
}

void TPaper::DeleteOnBin(TGraphicControl *Bin)
{
    Bin->Perform(WM_USER, 0, 0);
    for (TRod *&rod : FSlots) {
        if (!rod)
            continue;
        if (rod->FBunsen)
            rod->FBunsen->Perform(WM_USER, 0, 0); // home, detached, still burning if lit
        // The slot is emptied before the delete so that FSlots holds no dangling pointer; rod is a
        // reference into the array.
        TRod *gone = rod;
        rod = nullptr;
        delete gone;
    }
    delete this;
}

} // namespace kalorix
