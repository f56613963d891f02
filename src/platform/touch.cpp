// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "touch.h"

#include "scrollbox.h"
#include "timer.h"

#include <cstdlib>

namespace kalorix {

namespace {

TShiftState Holding(TMouseButton b)
{
    TShiftState s;
    s.Left = b == TMouseButton::mbLeft;
    s.Right = b == TMouseButton::mbRight;
    return s;
}

// Counts the mouse input that a finger sends, so that the workbench lets it
// through while it keeps the mouse's own out.
struct SendingScope {
    explicit SendingScope(int &n) : N(n) { ++N; }
    ~SendingScope() { --N; }
    int &N;
};

} // namespace

TTouchInput::TTouchInput(TScrollBox &box) : FBox(box) {}

TTouchInput::~TTouchInput() = default;

bool TTouchInput::HoldTimeOver() const
{
    return Timers::WallNowMs() - FDownAt >= HoldMs;
}

void TTouchInput::StopTimer()
{
    FTimer.reset();
}

void TTouchInput::Down(int id, int x, int y)
{
    if (Driving())
        return; // another finger drives
    FStage = Stage::Waiting;
    FId = id;
    FStart = FLast = {x, y};
    FDownAt = Timers::WallNowMs(); // a hand's time, not the bench's
    try {
        FTimer = std::make_unique<TTimer>(HoldMs, [this] { Hold(); }, TTimer::WallClock{});
    } catch (const ETimerUnavailable &) {
        // Without a timer the hold is recognised at the finger's next move
        // or lift, and the item shows itself picked up only then.
    }
}

void TTouchInput::Hold()
{
    StopTimer(); // inside its own tick: nothing of it is touched afterwards
    if (FStage != Stage::Waiting)
        return;
    FStage = Stage::Held;
    SendingScope s(FSending);
    FBox.MouseDown(TMouseButton::mbRight, Holding(TMouseButton::mbRight), FStart.X, FStart.Y);
}

void TTouchInput::Move(int id, int x, int y)
{
    if (!Driving() || id != FId)
        return;
    FLast = {x, y};
    if (FStage == Stage::Waiting) {
        if (std::abs(x - FStart.X) < Slop && std::abs(y - FStart.Y) < Slop)
            return; // still holding still
        if (HoldTimeOver()) {
            Hold(); // the timer was late
        } else {
            StopTimer();
            FStage = Stage::Left;
            SendingScope s(FSending);
            FBox.MouseDown(TMouseButton::mbLeft, Holding(TMouseButton::mbLeft), FStart.X, FStart.Y);
        }
    }
    SendingScope s(FSending);
    FBox.MouseMove(Holding(FStage == Stage::Held ? TMouseButton::mbRight : TMouseButton::mbLeft), x, y);
}

void TTouchInput::Up(int id, int x, int y)
{
    if (!Driving() || id != FId)
        return;
    if (FStage == Stage::Waiting) {
        if (HoldTimeOver()) {
            Hold();
        } else {
            // A tap: a click where the finger touched, not nudged by the
            // few pixels a finger rolls as it lifts.
            StopTimer();
            FStage = Stage::Left;
            x = FStart.X;
            y = FStart.Y;
            SendingScope s(FSending);
            FBox.MouseDown(TMouseButton::mbLeft, Holding(TMouseButton::mbLeft), x, y);
        }
        if (FStage == Stage::Held) {
            x = FStart.X;
            y = FStart.Y;
        }
    }
    const TMouseButton b = FStage == Stage::Held ? TMouseButton::mbRight : TMouseButton::mbLeft;
    End();
    FBox.MouseUp(b, {}, x, y);
    // A finger lifted is gone from the screen: nothing is under the pointer.
    FBox.MouseLeave();
}

void TTouchInput::Cancel(int id)
{
    if (!Driving() || (id >= 0 && id != FId))
        return;
    const Stage stage = FStage;
    End();
    if (stage == Stage::Waiting)
        return; // nothing was pressed yet
    if (stage == Stage::Held)
        FBox.CancelDrag();
    // The button goes up where the finger last was: a move ends there, a
    // drag was cancelled above.
    FBox.MouseUp(stage == Stage::Held ? TMouseButton::mbRight : TMouseButton::mbLeft, {}, FLast.X, FLast.Y);
    FBox.MouseLeave();
}

void TTouchInput::End()
{
    StopTimer();
    FStage = Stage::None;
}

} // namespace kalorix
