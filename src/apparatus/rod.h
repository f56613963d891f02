// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The material rods: an upright strip that stands in a paper's slot, takes a
// burner under it and carries the heat model. The six materials differ only
// by their row of RodMaterials.

#include "bench/bench_item.h"
#include "heat_model.h"
#include "platform/timer.h"

#include <memory>

namespace kalorix {

class TPaper;
class TBunsen;

struct RodMaterial {
    ItemClass Item;
    Extended Step; // degrees per heated row per tick
    bool HomeFollowsEveryStep; // zinc saves its home place at every move step, not at the end
};

enum class Material { Copper, Iron, Glass, Aluminium, Carbon, Zinc };

const RodMaterial &MaterialRow(Material m);

class TRod : public BenchItem, public RodHeat {
public:
    TRod(TScrollBox *Owner, Material m);
    ~TRod() override;

    Material Kind() const { return FKind; }

    TPaper *FPaper = nullptr;
    int FSlot = 0;
    TBunsen *FBunsen = nullptr;
    std::unique_ptr<TTimer> FTimer;
    static constexpr int TickInterval = 100;

    // Heating on or off; a timer is started when needed and released by the
    // tick that finds the rod cold again.
    void SetHeated(bool Value);
    void HeatTick();
    // The timer of a saved bench's rod, its next tick that far off.
    void ResumeTicking(std::int64_t NextTickInMs);

    void DoDragOver(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y,
                    TDragState State, bool &Accept) override;
    void DoDragDrop(TGraphicControl *Sender, TGraphicControl *Source, int X, int Y) override;
    void WMUser(TMessage &Message) override;
    bool Linked() const override { return FPaper != nullptr; }
    bool MovePoint(TPoint &At) const override;
    bool ClickPoint(TPoint &At) const override;
    std::vector<TRect> DropPlaces(const TGraphicControl *Source) const override;
    std::vector<TItemFact> Facts() const override;

protected:
    bool LeftPressTaken(int X, int Y) override;
    void MoveBy(int dx, int dy, bool FinalStep) override;
    void MoveEnded() override;

private:
    Material FKind;
};

class TCopper final : public TRod {
public:
    explicit TCopper(TScrollBox *Owner) : TRod(Owner, Material::Copper) {}
};
class TIron final : public TRod {
public:
    explicit TIron(TScrollBox *Owner) : TRod(Owner, Material::Iron) {}
};
class TGlass final : public TRod {
public:
    explicit TGlass(TScrollBox *Owner) : TRod(Owner, Material::Glass) {}
};
class TAluminium final : public TRod {
public:
    explicit TAluminium(TScrollBox *Owner) : TRod(Owner, Material::Aluminium) {}
};
class TCarbon final : public TRod {
public:
    explicit TCarbon(TScrollBox *Owner) : TRod(Owner, Material::Carbon) {}
};
class TZinc final : public TRod {
public:
    explicit TZinc(TScrollBox *Owner) : TRod(Owner, Material::Zinc) {}
};

} // namespace kalorix
