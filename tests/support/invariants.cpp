// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "invariants.h"

#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "platform/dragdrop.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <set>

namespace kalorix::test {

// Check walks the items of one workbench once, testing each item's links, ranges and timer, and
// tallies bins, timers and flames on the way. Those totals are judged after the walk, because no
// single item can settle them. The first broken rule ends the check with a text that names an item
// by its kind and position. Only FTimerSeen lasts from one call to the next, so one
// BenchInvariants has to follow the same workbench through a test.
std::string ItemKind(const TGraphicControl *c)
{
    const auto *item = dynamic_cast<const BenchItem *>(c);
    // A null pointer fails the cast too, so it also gives "?".
    return item ? item->Class().Kind : "?";
}

namespace {

std::string Str(long long n)
{
    return std::to_string(n);
}

// The timers the items of a workbench own.
int OwnedTimers(const TScrollBox &box)
{
    int n = 0;
    for (const TGraphicControl *c : box.Components()) {
        // Kinds other than these three add nothing here, just as Check's own walk counts no timer
        // for them.
        if (auto *rod = dynamic_cast<const TRod *>(c))
            n += rod->FTimer ? 1 : 0;
        else if (auto *b = dynamic_cast<const TBunsen *>(c))
            n += b->FTimer ? 1 : 0;
        else if (auto *k = dynamic_cast<const TSmallClock *>(c))
            n += k->FTimer ? 1 : 0;
    }
    return n;
}

} // namespace

std::string BenchInvariants::Check(const TScrollBox &box, bool buttonsHeld)
{
    const auto &items = box.Components();
    // Links are looked up here by address before they are followed, so a pointer to a destroyed
    // item is reported and never dereferenced.
    const std::set<const TGraphicControl *> alive(items.begin(), items.end());
    int bins = 0, timers = 0;
    bool burning = false;
    const std::int64_t now = Timers::NowMs();
    std::map<const TRod *, std::pair<const TTimer *, std::int64_t>> seen;
    // Null when no drag goes on; then no item matches it and each must have zero focus rectangles.
    const TGraphicControl *dragged = DragManager::Instance().Source();

    if (FAlone && TScrollBox::All().size() != 1)
        return Str(static_cast<long long>(TScrollBox::All().size())) + " workbenches";

    for (size_t n = 0; n < items.size(); ++n) {
        const TGraphicControl *c = items[n];
        const std::string who = ItemKind(c) + " #" + Str(static_cast<long long>(n));
        if (!c->Visible() || c->Parent() != &box)
            return who + " is not shown on the workbench";
        // The one focus rectangle is the dragged item's, drawn when its drag
        // began and gone when it ends.
        if (c->FocusRects().size() != (c == dragged ? 1u : 0u))
            return who + " shows " + Str(static_cast<long long>(c->FocusRects().size())) + " focus rectangle(s)" +
                   (c == dragged ? " while it is dragged" : dragged ? " while another item is dragged" : " with no drag going on");

        if (dynamic_cast<const TWastesBox *>(c)) {
            ++bins;
        } else if (auto *rod = dynamic_cast<const TRod *>(c)) {
            // Slot 0 goes with no paper, 1 to SlotCount with one. A rod with no paper but slot 2
            // fails. Passing this also makes FSlot - 1 a valid index below.
            if ((rod->FPaper == nullptr) != (rod->FSlot == 0) || rod->FSlot < 0 || rod->FSlot > SlotCount)
                return who + ": paper and slot disagree (slot " + Str(rod->FSlot) + ")";
            if (rod->FPaper) {
                if (!alive.count(rod->FPaper))
                    return who + " stands on a paper that is gone";
                if (rod->FPaper->FSlots[static_cast<size_t>(rod->FSlot - 1)] != rod)
                    return who + ": its paper's slot " + Str(rod->FSlot) + " holds something else";
                // The offset is relative to the paper, so a paper that moved without its rods is
                // caught here.
                const Offset at = DockOffset(rod->FSlot);
                if (rod->Left() - rod->FPaper->Left() != at.X || rod->Top() - rod->FPaper->Top() != at.Y)
                    return who + " has slipped out of its slot";
            }
            if (rod->FBunsen) {
                if (!rod->FPaper)
                    return who + " has a burner but stands on no paper";
                if (!alive.count(rod->FBunsen))
                    return who + " has a burner that is gone";
                if (rod->FBunsen->FRod != rod)
                    return who + "'s burner heats another rod";
            }
            if (rod->FReach < 0 || rod->FReach > RodHeat::Rows)
                return who + ": reach " + Str(rod->FReach);
            if (rod->FFront < 0 || rod->FFront > RodHeat::MaxFront)
                return who + ": front " + Str(rod->FFront);
            // Row 1 is the lowest. The loop stops one short of Rows because it reads row i + 1;
            // equal neighbours pass.
            for (int i = 1; i < RodHeat::Rows; ++i)
                if (rod->Temp(i) < rod->Temp(i + 1))
                    return who + ": row " + Str(i) + " is colder than the row above";
            // Rows never get warmer upwards once the loop has passed, so the top row is the
            // coldest and speaks for all of them.
            if (rod->Temp(RodHeat::Rows) < Extended(20))
                return who + ": below 20 degrees";
            if (!rod->FTimer) {
                // Row 1 is the warmest, so 20 degrees here means the whole rod is at 20.
                if (rod->Temp(1) != Extended(20))
                    return who + " is warm but has no timer to cool it";
            } else {
                ++timers;
                // A timer is made at the moment of an event and first ticks
                // 100 ms later; the tick that finds the rod at 20 degrees
                // releases it.
                auto it = FTimerSeen.find(rod);
                // The age runs from the check that first saw this very timer on this rod; another
                // timer starts again at now. With a grace of 100, a timer first seen at 1000
                // passes on a rod at 20 degrees at 1099 and fails at 1100.
                const std::int64_t since =
                    it != FTimerSeen.end() && it->second.first == rod->FTimer.get() ? it->second.second : now;
                seen[rod] = {rod->FTimer.get(), since};
                if (rod->Temp(1) == Extended(20) && now - since >= FTimerGraceMs)
                    return who + " keeps its timer at 20 degrees (heated: " + Str(rod->FHeated) + ")";
            }
        } else if (auto *b = dynamic_cast<const TBunsen *>(c)) {
            if (b->FFrame < 1 || b->FFrame > 4)
                return who + ": frame " + Str(b->FFrame);
            if ((b->FTimer != nullptr) != b->FLit)
                return who + ": lit " + Str(b->FLit) + " but timer " + Str(b->FTimer != nullptr);
            timers += b->FTimer ? 1 : 0;
            burning = burning || b->FLit;
            // The lookup in alive must come first, since the second test reads through FRod.
            if (b->FRod && (!alive.count(b->FRod) || b->FRod->FBunsen != b))
                return who + " heats a rod that does not know it";
        } else if (auto *k = dynamic_cast<const TSmallClock *>(c)) {
            // Exactly one flag may be set: ready and running together add up to 2, none to 0, and
            // both fail.
            if (int(k->FReady) + int(k->FRunning) + int(k->FStopped) != 1)
                return who + " is in no single state";
            if ((k->FTimer != nullptr) != k->FRunning)
                return who + ": running " + Str(k->FRunning) + " but timer " + Str(k->FTimer != nullptr);
            timers += k->FTimer ? 1 : 0;
        } else if (auto *p = dynamic_cast<const TPaper *>(c)) {
            for (int i = 0; i < SlotCount; ++i) {
                const TRod *r = p->FSlots[static_cast<size_t>(i)];
                // This finds an entry left behind by a rod that was lifted. The rod's own tests
                // can't, because its FPaper is null by then.
                if (r && (!alive.count(r) || r->FPaper != p || r->FSlot != i + 1))
                    return who + ": slot " + Str(i + 1) + " holds a rod that does not stand there";
            }
        }
    }
    // Replacing the whole map forgets rods that are gone or have lost their timer. A check that
    // failed earlier leaves the old map in place.
    FTimerSeen = std::move(seen);
    if (!FAlone)
        for (const TScrollBox *other : TScrollBox::All())
            if (other != &box)
                timers += OwnedTimers(*other);

    if (bins != 1)
        return Str(bins) + " waste bins";
    // The count covers the whole program, so it must match exactly: one lit burner and one warm
    // rod make 2. A higher count means a timer without an owner among the items.
    if (Timers::Count() != timers)
        return Str(Timers::Count()) + " timers run, the items own " + Str(timers);
    // Only one direction is tested; a lit burner without sound passes.
    if (Sound::Playing() && !burning)
        return "the burning sound plays with no burner lit";
    TGraphicControl *source = DragManager::Instance().Source();
    if (source && !alive.count(source))
        return "a drag goes on from an item that is gone";
    // An item picked up by keys is dragged with no button: by design.
    if (!buttonsHeld && source && !box.Keyboard().PickedUp())
        return "a drag goes on with no button held";
    return {};
}

} // namespace kalorix::test
