// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "smallclock.h"

#include "platform/dialogs.h"
#include "platform/i18n.h"

#include <cmath>
#include <cstdio>

namespace kalorix {

namespace {
const ItemClass SmallClockClass{"SmallClock", 3, Transparency::BottomLeft, nullptr, N_("SmallClock image not loaded"),
                                /*MoveEndsOnAnyButton*/ true, /*SavesHomeOnRightPress*/ false,
                                /*AnswersRecall*/ false, /*AcceptsDrops*/ true, BinRule::Takes, "stopwatch"};
constexpr double MSecsPerDay = 86400000.0;
} // namespace

TDateTime Time()
{
    return static_cast<double>(Timers::NowMs()) / MSecsPerDay;
}

// Hours are dropped and part seconds are cut off, not rounded: 3725900 ms gives 62 % 60 = 2
// minutes and 3725 % 60 = 5 seconds, "02:05". The sign of t is ignored.
std::string FormatMinutesSeconds(TDateTime t)
{
    // Whole milliseconds of the time of day, as the time is decoded for display.
    const double dayFraction = std::abs(t) - std::floor(std::abs(t));
    // Rounding to whole milliseconds first keeps a tiny error in the day fraction from showing the
    // second before.
    const auto ms = static_cast<long long>(std::llround(dayFraction * MSecsPerDay));
    const long long minutes = (ms / 60000) % 60;
    const long long seconds = (ms / 1000) % 60;
    char text[8];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, seconds);
    return text;
}

TSmallClock::TSmallClock(TScrollBox *Owner) : BenchItem(Owner, SmallClockClass) {}

std::vector<TItemFact> TSmallClock::Facts() const
{
    return {{"state", std::string(FRunning ? "running" : FStopped ? "stopped" : "ready")},
            {"elapsed", static_cast<int>(std::llround(FElapsed * MSecsPerDay))}}; // ms on the display
}

// A timer that already exists is kept, with its phase. If none can be had, the user is told,
// FTimer stays empty and the caller gets no error.
void TSmallClock::StartTimer()
{
    if (FTimer)
        return;
    try {
        FTimer = std::make_unique<TTimer>(TickInterval, [this] { ClockTick(); });
    } catch (const ETimerUnavailable &) {
        ShowMessage(Tr("No more Timers"));
    }
}

// Unlike StartTimer, this replaces a timer already held, and it passes on a separate delay for the
// first tick. It leaves the state flags, FStart and FSaved alone, so they must already describe a
// running clock.
void TSmallClock::ResumeTicking(std::int64_t NextTickInMs)
{
    try {
        FTimer = std::make_unique<TTimer>(TickInterval, [this] { ClockTick(); }, NextTickInMs);
    } catch (const ETimerUnavailable &) {
        ShowMessage(Tr("No more Timers"));
    }
}

void TSmallClock::StopTimer()
{
    FTimer.reset();
}

// The elapsed time is worked out afresh from the clock, not by counting ticks, so late or lost
// ticks add no error.
void TSmallClock::ClockTick()
{
    FNow = Time();
    FElapsed = FSaved + FNow - FStart;
    DrawClock();
}

// The time is written into the current state's frame of the item's own bitmap, and that frame is
// then copied to the canvas.
void TSmallClock::DrawClock()
{
    if (!FBitmap)
        return;
    const int frame = FReady ? 1 : FRunning ? 2 : 3;
    const TRect source = FrameRect(frame);
    // FTextRect is measured from the left edge of a frame, so drawing in the bitmap has to add the
    // frame's own offset.
    const int d = source.Left;
    TCanvas &c = FBitmap->Canvas();
    c.Font.Name = "Arial";
    c.Font.Size = 8;
    c.Font.Bold = true;
    c.Pen.Color = clBlack;
    c.Pen.Width = 1;
    c.Brush.Color = clAqua;
    // The filled box wipes the digits left in the bitmap by the previous drawing.
    c.Rectangle(d + FTextRect.Left, FTextRect.Top, d + FTextRect.Right, FTextRect.Bottom);
    c.TextOut(d + FTextRect.Left, FTextRect.Top, FormatMinutesSeconds(FElapsed));
    Canvas().CopyRect(TRect{0, 0, Width(), Height()}, c, source);
}

void TSmallClock::Paint()
{
    if (FBitmap)
        DrawClock();
    else
        Canvas().Rectangle(0, 0, Width(), Height());
}

// Presses on the button cycle from ready to running to stopped and back to ready at zero; a
// stopped clock does not run on. Presses elsewhere are declined with false. Exactly one of the
// three flags is set after each press.
bool TSmallClock::LeftPressTaken(int X, int Y)
{
    if (!PtInRect(FButtonRect, X, Y))
        return false;
    if (FReady) {
        StartTimer();
        FStart = Time();
        FReady = false;
        FRunning = true;
        FStopped = false;
    } else if (FRunning) {
        StopTimer();
        // FElapsed dates from the last tick, not from this press, so the saved time is the one on
        // the display.
        FSaved = FElapsed;
        FReady = false;
        FRunning = false;
        FStopped = true;
    } else {
        StopTimer();
        FElapsed = 0;
        FSaved = 0;
        FReady = true;
        FRunning = false;
        FStopped = false;
    }
    // Once the timer is stopped no tick will redraw the face, so the new state has to be drawn
    // here.
    DrawClock();
    return true;
}

// Gives the middle of the button, and false if that point falls outside the item; At is filled in
// either way.
bool TSmallClock::ClickPoint(TPoint &At) const
{
    At = {(FButtonRect.Left + FButtonRect.Right) / 2, (FButtonRect.Top + FButtonRect.Bottom) / 2};
    return PtInRect(TRect{0, 0, Width(), Height()}, At.X, At.Y);
}

void TSmallClock::Hover(int X, int Y)
{
    SetCursor(PtInRect(FButtonRect, X, Y) ? crHandPoint : crDefault);
}

// The object must have been made with new, and nobody may touch it after this call. FTimer goes
// with it, so the tick callback, which holds this, does not outlive the clock.
void TSmallClock::DeleteOnBin(TGraphicControl *)
{
    delete this; // the stopwatch leaves without a word to the bin
}

} // namespace kalorix
