// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thermoscopic paper: six slots in which rods stand, carried along when
// the paper moves; it paints each standing rod's front as a blue bar into its
// own picture, where the marks stay.

#include "bench/bench_item.h"
#include "rules.h"

#include <array>

namespace kalorix {

class TRod;

class TPaper final : public BenchItem {
public:
    explicit TPaper(TScrollBox *Owner);

    // Slot i (1..6) is FSlots[i - 1]; nullptr when empty.
    std::array<TRod *, SlotCount> FSlots{};
    // The highest bar painted into the picture at each slot: the bars share
    // their foot, so the highest covers every lower one, and these six
    // heights are what the picture's marks are.
    std::array<int, SlotCount> FBars{};

    void Paint() override;
    void DrawFronts();
    void UpdateFronts(bool Draw);
    // Paints bars of these heights into the picture, as standing rods with
    // such fronts would have (a saved bench's marks).
    void PaintBars(const std::array<int, SlotCount> &Bars);

    void DoDragOver(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y,
                    TDragState State, bool &Accept) override;
    void DoDragDrop(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y) override;
    std::vector<TRect> DropPlaces(const TGraphicControl *Source) const override;

protected:
    void StartMove() override { SendToBack(); }
    void MoveBy(int dx, int dy, bool FinalStep) override;
    void DeleteOnBin(TGraphicControl *Bin) override;

private:
    std::array<bool, SlotCount> Occupied() const;
    void PaintBar(int Slot, int X, int Front);
};

} // namespace kalorix
