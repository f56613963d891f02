// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A finger or a pen's tip on the workbench, turned into the mouse's buttons,
// so that everything a pupil does with the mouse can be done on a touch
// screen or a whiteboard:
// - a tap is a left click where the finger touched;
// - a finger that moves the drag threshold before the hold time is a
//   left-button move from where it touched;
// - a finger held still for the hold time is a right-button press there:
//   the item shows its focus rectangle at once, picked up, and the finger's
//   moves from then on are a right-button drag onto another item; lifted
//   without moving, it is a right click, which drags nothing.
// Only the first finger on the bench counts while it is down; the mouse's
// input waits until it is lifted, and a finger touching while a mouse button
// is held is not heard.

#include "geometry.h"

#include <cstdint>
#include <memory>

namespace kalorix {

class TScrollBox;
class TTimer;

class TTouchInput final {
public:
    // Long enough for a pupil's deliberate tap not to become a hold, short
    // enough not to feel like waiting: the usual long press of touch screens.
    static constexpr int HoldMs = 500;
    // Moving less than this (in either direction) is still holding still:
    // the drag threshold of the mouse's drags.
    static constexpr int Slop = 5;

    explicit TTouchInput(TScrollBox &box);
    ~TTouchInput();
    TTouchInput(const TTouchInput &) = delete;
    TTouchInput &operator=(const TTouchInput &) = delete;

    // Points in the workbench's content coordinates; `id` tells the
    // backend's fingers apart.
    void Down(int id, int x, int y);
    void Move(int id, int x, int y);
    void Up(int id, int x, int y);
    // The system took the touch away (id < 0: whichever drives).
    void Cancel(int id);

    // A finger drives the workbench now.
    bool Driving() const { return FStage != Stage::None; }
    // The mouse input going to the workbench now is this finger's.
    bool Sending() const { return FSending > 0; }
    // The hold was recognised: the finger is the right button.
    bool Held() const { return FStage == Stage::Held; }

private:
    enum class Stage { None, Waiting, Left, Held };

    void Hold();
    void StopTimer();
    void End();
    bool HoldTimeOver() const;

    TScrollBox &FBox;
    Stage FStage = Stage::None;
    int FId = 0;
    TPoint FStart;
    TPoint FLast;
    std::int64_t FDownAt = 0;
    std::unique_ptr<TTimer> FTimer;
    int FSending = 0;
};

} // namespace kalorix
