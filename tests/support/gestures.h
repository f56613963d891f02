// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's gestures of the experiment, through the window.

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench_fixture.h"
#include "bench/wastebox.h"


namespace kalorix::test {

// An item of the class named in lower case ("paper", "copperlabel", "zinc" ...).
inline BenchItem *Create(BenchFixture &f, const QString &kind, int left, int top)
{
    if (kind == "wastebox") return f.Add<TWastesBox>(left, top);
    if (kind == "paper") return f.Add<TPaper>(left, top);
    if (kind == "bunsen") return f.Add<TBunsen>(left, top);
    if (kind == "smallclock") return f.Add<TSmallClock>(left, top);
    if (kind == "ruler") return f.Add<TRuler>(left, top);
    if (kind == "copperlabel") return f.Add<TCopperLabel>(left, top);
    if (kind == "ironlabel") return f.Add<TIronLabel>(left, top);
    if (kind == "glasslabel") return f.Add<TGlassLabel>(left, top);
    if (kind == "aluminiumlabel") return f.Add<TAluminiumLabel>(left, top);
    if (kind == "carbonlabel") return f.Add<TCarbonLabel>(left, top);
    if (kind == "zinclabel") return f.Add<TZincLabel>(left, top);
    if (kind == "copper") return f.Add<TCopper>(left, top);
    if (kind == "iron") return f.Add<TIron>(left, top);
    if (kind == "glass") return f.Add<TGlass>(left, top);
    if (kind == "aluminium") return f.Add<TAluminium>(left, top);
    if (kind == "carbon") return f.Add<TCarbon>(left, top);
    if (kind == "zinc") return f.Add<TZinc>(left, top);
    qFatal("unknown item kind %s", qPrintable(kind));
    return nullptr;
}

inline QPoint Place(const TGraphicControl *c)
{
    return {c->Left(), c->Top()};
}

// A right drag of a free rod onto a point of a paper slot. The points lie
// inside items whose picture is missing (64 x 64) too.
inline void Dock(BenchFixture &f, TRod *rod, TPaper *paper, int slot)
{
    f.RightDragOnto(rod, {5, 30}, paper, {PaperSlots[static_cast<size_t>(slot - 1)].Left + 10, 40});
}

// A right drag of a burner onto a standing rod.
inline void Attach(BenchFixture &f, TBunsen *burner, TRod *rod)
{
    f.RightDragOnto(burner, {18, 20}, rod, {5, 40});
}

inline void FlipSwitch(BenchFixture &f, TBunsen *burner)
{
    f.Click(Qt::LeftButton, f.At(burner, 12, 110));
}

// A left press on a standing rod takes it off its paper.
inline void Lift(BenchFixture &f, TRod *rod)
{
    f.Click(Qt::LeftButton, f.At(rod, 5, 30));
}

// Qt puts a move to the release point before every release it passes on, so
// a last move step with an offset of its own only comes with a release handed
// straight to the workbench; the release through the window then only lets
// Qt know that the button is up.
inline void ReleaseAway(BenchFixture &f, TGraphicControl *item, QPoint windowPos)
{
    QVERIFY2(f.Box()->MouseCapture() == item, "the item does not hold the pointer");
    const QPoint bench = windowPos - f.AtBench(0, 0);
    f.DirectRelease(Qt::LeftButton, item, bench - QPoint(item->Left(), item->Top()));
    f.Release(Qt::LeftButton, windowPos);
}

} // namespace kalorix::test
