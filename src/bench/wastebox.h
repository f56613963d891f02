// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The waste bin: items dropped on it delete themselves. It decides which
// items it takes and lifts its lid while one of them hovers over it.

#include "bench_item.h"

namespace kalorix {

class TWastesBox final : public BenchItem {
public:
    explicit TWastesBox(TScrollBox *Owner);

    // Which items the bin takes: whatever is not linked to another item.
    static bool Accepts(const TGraphicControl *Source);

    void DoDragOver(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y,
                    TDragState State, bool &Accept) override;
    void DoDragDrop(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y) override;
    void WMUser(TMessage &Message) override;
    std::vector<TRect> DropPlaces(const TGraphicControl *Source) const override;

    static constexpr int ClosedLid = 1;
    static constexpr int OpenLid = 2;

protected:
    bool CanStartDrag() const override { return false; }
};

} // namespace kalorix
