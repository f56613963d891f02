// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bunsen.h"

#include "platform/dialogs.h"
#include "platform/i18n.h"
#include "platform/sound.h"
#include "rod.h"

namespace kalorix {

namespace {
const ItemClass BunsenClass{"BUNSEN", 4, Transparency::White, nullptr, N_("Bunsen image not loaded"),
                            /*MoveEndsOnAnyButton*/ true, /*SavesHomeOnRightPress*/ true,
                            /*AnswersRecall*/ true, /*AcceptsDrops*/ true, BinRule::TakesIfFree, "burner"};
} // namespace

TBunsen::TBunsen(TScrollBox *Owner) : BenchItem(Owner, BunsenClass) {}

std::vector<TItemFact> TBunsen::Facts() const
{
    return {{"lit", FLit}, {"rod", static_cast<const TGraphicControl *>(FRod)}};
}

TBunsen::~TBunsen()
{
    // An unlit burner must not cut off the sound of another one.
    if (FLit)
        PlaySound(std::string(), SND_ASYNC | SND_LOOP);
}

void TBunsen::SetLit(bool Value)
{
    if (Value == FLit)
        return;
    FLit = Value;
    if (Value) {
        if (!FTimer) {
            try {
                FTimer = std::make_unique<TTimer>(FlameInterval, [this] { FlameTick(); });
                PlaySound(BurnSound, SND_ASYNC | SND_LOOP);
            } catch (const ETimerUnavailable &) {
                ShowMessage(Tr("No more Timers"));
            }
        }
    } else {
        FTimer.reset();
        // One channel for the whole program: this silences every burner.
        PlaySound(std::string(), SND_ASYNC | SND_LOOP);
        ShowFrame(1);
    }
    // Heating follows the switch at once, in both directions.
    if (FRod)
        FRod->SetHeated(FLit);
}

// Restores only the timer; FLit, the sound and the rod's heating stay as they are.
void TBunsen::ResumeFlame(std::int64_t NextTickInMs)
{
    try {
        FTimer = std::make_unique<TTimer>(FlameInterval, [this] { FlameTick(); }, NextTickInMs);
    } catch (const ETimerUnavailable &) {
        ShowMessage(Tr("No more Timers"));
    }
}

void TBunsen::FlameTick()
{
    // Frame 1 is the unlit picture, so the flame runs 2, 3, 4, 2.
    if (++FFrame > 4)
        FFrame = 2;
    ShowFrame(FFrame);
}

bool TBunsen::LeftPressTaken(int X, int Y)
{
    // Tested before the link, so an attached burner can be switched without detaching it.
    if (PtInRect(SwitchArea, X, Y)) {
        SetLit(!FLit);
        return true;
    }
    if (FRod) {
        Perform(WM_USER, 0, 0); // back home, detached
        return true;
    }
    return false;
}

// A press beside the switch of an attached burner sends it home.
bool TBunsen::MovePoint(TPoint &At) const
{
    At = {0, 0};
    return FRod == nullptr;
}

// The switch, where the mouse can reach it (a burner without its picture is
// too small to have one).
bool TBunsen::ClickPoint(TPoint &At) const
{
    // The middle of the switch: (6 + 30) / 2 = 18 and (104 + 118) / 2 = 111.
    At = {(SwitchArea.Left + SwitchArea.Right) / 2, (SwitchArea.Top + SwitchArea.Bottom) / 2};
    return PtInRect(TRect{0, 0, Width(), Height()}, At.X, At.Y);
}

void TBunsen::Hover(int X, int Y)
{
    SetCursor(PtInRect(SwitchArea, X, Y) ? crHandPoint : crDefault);
}

void TBunsen::MoveEnded()
{
    FHomeLeft = Left();
    FHomeTop = Top();
}

void TBunsen::WMUser(TMessage &)
{
    SetLeft(FHomeLeft);
    SetTop(FHomeTop);
    // The rod must drop its pointer and stop heating before FRod is cleared; the burner itself
    // stays lit.
    if (FRod) {
        FRod->FBunsen = nullptr;
        FRod->SetHeated(false);
    }
    FRod = nullptr;
}

} // namespace kalorix
