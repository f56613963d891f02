#include "wastebox.h"

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"

namespace kalorix {

namespace {
const ItemClass WasteBoxClass{"WASTEBOX4", 2, Transparency::BottomLeft, "Κάδος απορριμάτων",
                              "WasteBox image not loaded",
                              /*MoveEndsOnAnyButton*/ true, /*SavesHomeOnRightPress*/ false,
                              /*AnswersRecall*/ true, /*AcceptsDrops*/ true};
} // namespace

TWastesBox::TWastesBox(TScrollBox *Owner) : BenchItem(Owner, WasteBoxClass) {}

bool TWastesBox::Accepts(const TGraphicControl *Source)
{
    if (dynamic_cast<const TMaterialLabel *>(Source) || dynamic_cast<const TPaper *>(Source)
        || dynamic_cast<const TSmallClock *>(Source) || dynamic_cast<const TRuler *>(Source))
        return true;
    if (auto *rod = dynamic_cast<const TRod *>(Source))
        return rod->FPaper == nullptr;
    if (auto *bunsen = dynamic_cast<const TBunsen *>(Source))
        return bunsen->FRod == nullptr;
    return false;
}

void TWastesBox::DoDragOver(TGraphicControl *, TGraphicControl *Source, int, int, TDragState State, bool &Accept)
{
    Accept = Accepts(Source);
    if (!Accept)
        return;
    ShowFrame(OpenLid);
    if (State == TDragState::dsDragLeave)
        ShowFrame(ClosedLid);
}

void TWastesBox::DoDragDrop(TGraphicControl *, TGraphicControl *, int, int)
{
    ShowFrame(ClosedLid);
}

void TWastesBox::WMUser(TMessage &)
{
    // Every item dropped here says goodbye; the bin has nothing to do.
}

} // namespace kalorix
