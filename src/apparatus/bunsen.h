// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Bunsen burner: a switch at its foot lights the flame, which flickers
// through three pictures and sounds; attached under a standing rod it heats
// the rod while it burns.

#include "bench/bench_item.h"
#include "platform/timer.h"

#include <memory>

namespace kalorix {

class TRod;

class TBunsen final : public BenchItem {
public:
    explicit TBunsen(TScrollBox *Owner);
    ~TBunsen() override;

    static constexpr TRect SwitchArea{6, 104, 30, 118};
    static constexpr int FlameInterval = 50;
    static constexpr const char *BurnSound = "burn.wav";

    int FFrame = 1;
    bool FLit = false;
    TRod *FRod = nullptr;
    std::unique_ptr<TTimer> FTimer;

    void SetLit(bool Value);
    void FlameTick();
    // The flame's timer of a saved bench's lit burner, its next step that
    // far off.
    void ResumeFlame(std::int64_t NextTickInMs);

    void WMUser(TMessage &Message) override;
    bool Linked() const override { return FRod != nullptr; }
    bool MovePoint(TPoint &At) const override;
    bool ClickPoint(TPoint &At) const override;
    std::vector<TItemFact> Facts() const override;

protected:
    bool LeftPressTaken(int X, int Y) override;
    void Hover(int X, int Y) override;
    void MoveEnded() override;
    bool CanStartDrag() const override { return FRod == nullptr; }
};

} // namespace kalorix
