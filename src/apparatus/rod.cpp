// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rod.h"

#include "bunsen.h"
#include "paper.h"
#include "platform/dialogs.h"
#include "platform/i18n.h"
#include "rules.h"

namespace kalorix {

namespace {

// Runs a rod through its life on the bench: standing in a paper's slot, heated by a burner, lifted
// off again. Dropping a burner on a standing rod links the two and passes on its flame; the timer
// then drives the heat model until it reports the rod cold. A left press on a standing rod undoes
// the links and recalls it to its home place. Paper, rod and burner hold plain pointers to one
// another, so whatever breaks a link has to clear both ends.
constexpr ItemClass RodItem(const char *resource, const char *hint, const char *message)
{
    return ItemClass{resource, 1, Transparency::Opaque, hint, message,
                     /*MoveEndsOnAnyButton*/ false, /*SavesHomeOnRightPress*/ false,
                     /*AnswersRecall*/ true, /*AcceptsDrops*/ true, BinRule::TakesIfFree, "rod"};
}

// The rows stand in the order of the Material enum, because MaterialRow uses the enum value as the
// index: Zinc is 5 and gets the sixth row. Items keep a reference to their row's ItemClass, so the
// table has to outlive them.
const RodMaterial Rows[] = {
    {RodItem("Copper4", N_("Χαλκός"), N_("Copper image not loaded")), FromDecimal<Extended>(HeatingSteps::Copper), false},
    {RodItem("Iron4", N_("Σίδηρος"), N_("Iron image not loaded")), FromDecimal<Extended>(HeatingSteps::Iron), false},
    {RodItem("Glass4", N_("Γυαλί"), N_("Glass image not loaded")), FromDecimal<Extended>(HeatingSteps::Glass), false},
    {RodItem("Aluminium", N_("Αργίλιο"), N_("Aluminium image not loaded")), FromDecimal<Extended>(HeatingSteps::Aluminium), false},
    {RodItem("Carbon", N_("Γραφίτης"), N_("Carbon image not loaded")), FromDecimal<Extended>(HeatingSteps::Carbon), false},
    {RodItem("Zinc", N_("Ψευδάργυρος"), N_("Zinc image not loaded")), FromDecimal<Extended>(HeatingSteps::Zinc), true},
};

} // namespace

const RodMaterial &MaterialRow(Material m)
{
    return Rows[static_cast<int>(m)];
}

TRod::TRod(TScrollBox *Owner, Material m)
    : BenchItem(Owner, MaterialRow(m).Item), RodHeat(MaterialRow(m).Step), FKind(m)
{
}

TRod::~TRod() = default;

std::vector<TItemFact> TRod::Facts() const
{
    // Also indexed by Material, so a new material needs a word here as well as a row above.
    static const char *const Words[] = {"copper", "iron", "glass", "aluminium", "graphite", "zinc"};
    return {{"material", std::string(Words[static_cast<int>(FKind)])},
            {"slot", FSlot},
            {"paper", static_cast<const TGraphicControl *>(FPaper)},
            {"burner", static_cast<const TGraphicControl *>(FBunsen)},
            {"front", FFront},
            {"heated", FHeated}};
}

// Switching off only clears the flag: the timer goes on so that the rod can cool, and HeatTick
// releases it. Switching on during cooling reuses the running timer.
void TRod::SetHeated(bool Value)
{
    FHeated = Value;
    if (Value && !FTimer) {
        try {
            // If this throws, FTimer stays empty, so the next SetHeated(true) tries again.
            FTimer = std::make_unique<TTimer>(TickInterval, [this] { HeatTick(); });
        } catch (const ETimerUnavailable &) {
            ShowMessage(Tr("No more Timers"));
        }
    }
}

// Leaves FHeated alone, so a rod that was cooling when saved can go on cooling.
void TRod::ResumeTicking(std::int64_t NextTickInMs)
{
    try {
        FTimer = std::make_unique<TTimer>(TickInterval, [this] { HeatTick(); }, NextTickInMs);
    } catch (const ETimerUnavailable &) {
        ShowMessage(Tr("No more Timers"));
    }
}

void TRod::HeatTick()
{
    if (Tick())
        FTimer.reset(); // inside its own tick: the timer service touches it no more
}

// Returning true makes DoMouseDown stop before a move begins, so the press that lifts a rod off
// does not also drag it.
bool TRod::LeftPressTaken(int, int)
{
    if (!FPaper)
        return false;
    // Lift-off: the paper marks every standing rod's front while this one
    // still stands, then both sides of each link are undone.
    FPaper->UpdateFronts(true);
    // Has to come before the recall below, which sets FSlot to 0; slots count from 1, so slot 1 is
    // element 0.
    FPaper->FSlots[FSlot - 1] = nullptr;
    if (FBunsen) {
        FBunsen->FRod = nullptr;
        FBunsen->Perform(WM_USER, 0, 0);
    }
    // The timer is left running: the rod cools down at its home place.
    FHeated = false;
    Perform(WM_USER, 0, 0);
    return true;
}

void TRod::MoveBy(int dx, int dy, bool FinalStep)
{
    BenchItem::MoveBy(dx, dy, FinalStep);
    // Zinc's home stays at the last step before the release. If that step left it at 100 and the
    // release adds 3, it stands at 103 but is recalled to 100.
    if (MaterialRow(FKind).HomeFollowsEveryStep && !FinalStep) {
        FHomeLeft = Left();
        FHomeTop = Top();
    }
}

void TRod::MoveEnded()
{
    if (!MaterialRow(FKind).HomeFollowsEveryStep) {
        FHomeLeft = Left();
        FHomeTop = Top();
    }
}

// A standing rod moves only with its paper; a press on it lifts it off.
bool TRod::MovePoint(TPoint &At) const
{
    At = {0, 0};
    return FPaper == nullptr;
}

bool TRod::ClickPoint(TPoint &At) const
{
    At = {Width() / 2, Height() / 2};
    return FPaper != nullptr;
}

std::vector<TRect> TRod::DropPlaces(const TGraphicControl *Source) const
{
    auto *bunsen = dynamic_cast<const TBunsen *>(Source);
    if (bunsen && RodTakesBurner(FPaper != nullptr, FBunsen != nullptr, bunsen->FRod != nullptr))
        return {TRect{0, 0, Width(), Height()}};
    return {};
}

void TRod::DoDragOver(TGraphicControl *, TGraphicControl *Source, int, int, TDragState, bool &Accept)
{
    auto *bunsen = dynamic_cast<TBunsen *>(Source);
    Accept = bunsen && RodTakesBurner(FPaper != nullptr, FBunsen != nullptr, bunsen->FRod != nullptr);
}

void TRod::DoDragDrop(TGraphicControl *, TGraphicControl *Source, int, int)
{
    auto *bunsen = dynamic_cast<TBunsen *>(Source);
    if (!bunsen)
        return;
    // Only the type is checked here; that the rod stands and both sides are free is DoDragOver's
    // condition for accepting.
    FBunsen = bunsen;
    // With a burner 40 high the offset is (-10, 90), so a rod at (100, 20) puts its burner at (90,
    // 110).
    const Offset at = BurnerOffset(bunsen->Height());
    bunsen->SetLeft(Left() + at.X);
    bunsen->SetTop(Top() + at.Y);
    bunsen->FRod = this;
    SetHeated(bunsen->FLit);
}

// Clears only the rod's own ends of the links. The slot and the burner's FRod must be cleared by
// the caller first, while FPaper, FSlot and FBunsen still tell where they are.
void TRod::WMUser(TMessage &)
{
    SetLeft(FHomeLeft);
    SetTop(FHomeTop);
    FPaper = nullptr;
    FBunsen = nullptr;
    FSlot = 0;
}

} // namespace kalorix
