// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "wastebox.h"

#include "platform/i18n.h"


namespace kalorix {

namespace {
// Decides which dragged items the bin takes and shows its lid open or closed to match. DoDragOver
// and DropPlaces both ask Accepts, so the places offered agree with what is accepted. The bin
// deletes nothing itself: the dropped item does that in its own DoEndDrag.
const ItemClass WasteBoxClass{"WASTEBOX4", 2, Transparency::BottomLeft, N_("Κάδος απορριμάτων"),
                              N_("WasteBox image not loaded"),
                              /*MoveEndsOnAnyButton*/ true, /*SavesHomeOnRightPress*/ false,
                              /*AnswersRecall*/ true, /*AcceptsDrops*/ true, BinRule::Refuses, "bin"};
} // namespace

TWastesBox::TWastesBox(TScrollBox *Owner) : BenchItem(Owner, WasteBoxClass) {}

// Null and anything that is not a BenchItem are refused. A rod is taken only while Linked() is
// false, so one standing on a paper has to be lifted off first.
bool TWastesBox::Accepts(const TGraphicControl *Source)
{
    auto *item = dynamic_cast<const BenchItem *>(Source);
    if (!item)
        return false;
    switch (item->Class().Bin) {
    case BinRule::Takes:
        return true;
    case BinRule::TakesIfFree:
        return !item->Linked();
    case BinRule::Refuses:
        break;
    }
    return false;
}

void TWastesBox::DoDragOver(TGraphicControl *, TGraphicControl *Source, int, int, TDragState State, bool &Accept)
{
    Accept = Accepts(Source);
    if (!Accept)
        return;
    ShowFrame(OpenLid);
    // A leave also passes through the line above, so the closed lid must be drawn last.
    if (State == TDragState::dsDragLeave)
        ShowFrame(ClosedLid);
}

std::vector<TRect> TWastesBox::DropPlaces(const TGraphicControl *Source) const
{
    if (!Accepts(Source))
        return {};
    return {TRect{0, 0, Width(), Height()}};
}

void TWastesBox::DoDragDrop(TGraphicControl *, TGraphicControl *, int, int)
{
    ShowFrame(ClosedLid);
}

// Overrides the base recall, so the WM_USER sent by DeleteOnBin does not move the bin to its home
// place.
void TWastesBox::WMUser(TMessage &)
{
    // Every item dropped here says goodbye; the bin has nothing to do.
}

} // namespace kalorix
