/*
 * Tests a live workbench against the rules that tie its items together, and describes it as JSON
 * text. CheckBench walks the owned items once, applying the rules for each kind that has some
 * while it counts bins and timers and notes a lit burner. It then compares those totals with the
 * timer service, the sound channel and the drag manager, and returns the first broken rule as a
 * sentence. DescribeBench only reads and judges nothing. The one thing kept between checks is the
 * record of the rods' timers.
 */
#include "bench_check.h"

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "apparatus/rules.h"
#include "bench/wastebox.h"
#include "json.h"
#include "platform/dragdrop.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"

#include <algorithm>
#include <map>
#include <set>

namespace kalorix::web {

namespace {

// Tries the classes in turn and gives the first that fits; an item of no listed class becomes "?"
// rather than an error.
std::string Kind(const TGraphicControl *c)
{
    if (dynamic_cast<const TWastesBox *>(c))
        return "bin";
    if (dynamic_cast<const TPaper *>(c))
        return "paper";
    if (dynamic_cast<const TBunsen *>(c))
        return "burner";
    if (dynamic_cast<const TSmallClock *>(c))
        return "stopwatch";
    if (dynamic_cast<const TRuler *>(c))
        return "ruler";
    if (dynamic_cast<const TMaterialLabel *>(c))
        return "label";
    if (dynamic_cast<const TRod *>(c))
        return "rod";
    return "?";
}

const char *MaterialName(Material m)
{
    switch (m) {
    case Material::Copper: return "copper";
    case Material::Iron: return "iron";
    case Material::Glass: return "glass";
    case Material::Aluminium: return "aluminium";
    case Material::Carbon: return "graphite";
    case Material::Zinc: return "zinc";
    }
    return "?";
}

// When each rod's present timer was first seen: the tick that finds a rod at
// 20 degrees releases its timer, so a cold rod may hold one for at most one
// interval.
std::map<const TRod *, std::pair<const TTimer *, std::int64_t>> &TimerSeen()
{
    static std::map<const TRod *, std::pair<const TTimer *, std::int64_t>> seen;
    return seen;
}

} // namespace

// Returns an empty string when every rule holds. The number in a message is the item's position in
// creation order, the same as its id in DescribeBench.
std::string CheckBench(const TScrollBox &box, bool buttonsHeld)
{
    const auto &items = box.Components();
    // Holds addresses only, so a link can be looked up here before it is followed; a pointer to a
    // destroyed item is then reported, not dereferenced.
    const std::set<const TGraphicControl *> alive(items.begin(), items.end());
    int bins = 0, timers = 0;
    bool burning = false;
    const std::int64_t now = Timers::NowMs();
    std::map<const TRod *, std::pair<const TTimer *, std::int64_t>> seen;

    if (TScrollBox::All().size() != 1)
        return std::to_string(TScrollBox::All().size()) + " workbenches";

    for (std::size_t n = 0; n < items.size(); ++n) {
        const TGraphicControl *c = items[n];
        const std::string who = Kind(c) + " #" + std::to_string(n);
        const auto &z = box.ZOrder();
        if (c->Parent() != &box || std::find(z.begin(), z.end(), c) == z.end())
            return who + " is not shown on the workbench";

        if (dynamic_cast<const TWastesBox *>(c)) {
            ++bins;
        } else if (auto *rod = dynamic_cast<const TRod *>(c)) {
            // Slot 0 means standing on no paper, and 1 to SlotCount a place on one. A rod with
            // slot 2 and no paper fails the first test, since true differs from false.
            if ((rod->FPaper == nullptr) != (rod->FSlot == 0) || rod->FSlot < 0 || rod->FSlot > SlotCount)
                return who + ": paper and slot disagree (slot " + std::to_string(rod->FSlot) + ")";
            if (rod->FPaper) {
                if (!alive.count(rod->FPaper))
                    return who + " stands on a paper that is gone";
                // Slots are numbered from 1 but stored from 0, so slot 1 is FSlots[0]. The range
                // test above keeps this index valid.
                if (rod->FPaper->FSlots[static_cast<std::size_t>(rod->FSlot - 1)] != rod)
                    return who + ": its paper's slot " + std::to_string(rod->FSlot) + " holds something else";
                const Offset at = DockOffset(rod->FSlot);
                if (rod->Left() - rod->FPaper->Left() != at.X || rod->Top() - rod->FPaper->Top() != at.Y)
                    return who + " has slipped out of its slot";
            }
            // A burner needs a paper under the rod, and the link must run both ways; the burner's
            // own branch tests it from the other end.
            if (rod->FBunsen) {
                if (!rod->FPaper)
                    return who + " has a burner but stands on no paper";
                if (!alive.count(rod->FBunsen))
                    return who + " has a burner that is gone";
                if (rod->FBunsen->FRod != rod)
                    return who + "'s burner heats another rod";
            }
            if (rod->FReach < 0 || rod->FReach > RodHeat::Rows)
                return who + ": reach " + std::to_string(rod->FReach);
            if (rod->FFront < 0 || rod->FFront > RodHeat::MaxFront)
                return who + ": front " + std::to_string(rod->FFront);
            // Row 1 must be the warmest. With the top row tested next to be at least 20, this
            // proves every row is at least 20, and that the whole rod is at 20 when row 1 is.
            for (int i = 1; i < RodHeat::Rows; ++i)
                if (rod->Temp(i) < rod->Temp(i + 1))
                    return who + ": row " + std::to_string(i) + " is colder than the row above";
            const Extended twenty = 20;
            if (rod->Temp(RodHeat::Rows) < twenty)
                return who + ": below 20 degrees";
            if (!rod->FTimer) {
                if (rod->Temp(1) != twenty)
                    return who + " is warm but has no timer to cool it";
            } else {
                ++timers;
                auto it = TimerSeen().find(rod);
                // The first-seen time carries over only while the rod holds the same timer; a
                // different one counts from this check.
                const std::int64_t since =
                    it != TimerSeen().end() && it->second.first == rod->FTimer.get() ? it->second.second : now;
                seen[rod] = {rod->FTimer.get(), since};
                // Real timers may wake late on a busy machine; a rod that
                // never lets go of its timer is caught all the same.
                if (rod->Temp(1) == twenty && now - since >= 1000)
                    return who + " keeps its timer at 20 degrees (heated: " + std::to_string(rod->FHeated) + ")";
            }
        } else if (auto *b = dynamic_cast<const TBunsen *>(c)) {
            if (b->FFrame < 1 || b->FFrame > 4)
                return who + ": frame " + std::to_string(b->FFrame);
            // Lit and having a timer must go together: a lit burner without one and an unlit
            // burner with one both fail.
            if ((b->FTimer != nullptr) != b->FLit)
                return who + ": lit " + std::to_string(b->FLit) + " but timer " + std::to_string(b->FTimer != nullptr);
            timers += b->FTimer ? 1 : 0;
            burning = burning || b->FLit;
            // The lookup comes first so that a rod already gone is never read.
            if (b->FRod && (!alive.count(b->FRod) || b->FRod->FBunsen != b))
                return who + " heats a rod that does not know it";
        } else if (auto *k = dynamic_cast<const TSmallClock *>(c)) {
            // Exactly one flag may be set: none gives 0, two give 2, and both are reported.
            if (int(k->FReady) + int(k->FRunning) + int(k->FStopped) != 1)
                return who + " is in no single state";
            if ((k->FTimer != nullptr) != k->FRunning)
                return who + ": running " + std::to_string(k->FRunning) + " but timer " + std::to_string(k->FTimer != nullptr);
            timers += k->FTimer ? 1 : 0;
        } else if (auto *p = dynamic_cast<const TPaper *>(c)) {
            // The paper's side of the rod's slot test: a rod found at i = 0 must name this paper
            // and slot 1.
            for (int i = 0; i < SlotCount; ++i) {
                const TRod *r = p->FSlots[static_cast<std::size_t>(i)];
                if (r && (!alive.count(r) || r->FPaper != p || r->FSlot != i + 1))
                    return who + ": slot " + std::to_string(i + 1) + " holds a rod that does not stand there";
            }
        }
    }
    // Reached only when every item passed; an earlier return leaves the previous record in place.
    // Replacing the whole map drops rods that are gone or have let go of their timer.
    TimerSeen() = std::move(seen);

    if (bins != 1)
        return std::to_string(bins) + " waste bins";
    // Finds a timer that outlived its item or that no item counted above owns.
    if (Timers::Count() != timers)
        return std::to_string(Timers::Count()) + " timers run, the items own " + std::to_string(timers);
    // Works one way only: a lit burner without sound is accepted.
    if (Sound::Playing() && !burning)
        return "the burning sound plays with no burner lit";
    TGraphicControl *source = DragManager::Instance().Source();
    if (source && !alive.count(source))
        return "a drag goes on from an item that is gone";
    if (!buttonsHeld && source)
        return "a drag goes on with no button held";
    return {};
}

// Items are listed bottom first, but their ids come from creation order, so raising an item moves
// its entry and leaves its id and the links to it unchanged.
std::string DescribeBench(const TScrollBox &box)
{
    const auto &items = box.Components();
    auto index = [&](const TGraphicControl *c) {
        const auto it = std::find(items.begin(), items.end(), c);
        // A link that is null or leads to no owned item is written as -1; the first item created
        // is 0.
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    };
    std::string out = "{\"timers\":" + std::to_string(Timers::Count()) +
                      ",\"sound\":" + (Sound::Playing() ? "true" : "false") +
                      ",\"dragging\":" + (DragManager::Instance().Source() ? "true" : "false") + ",\"items\":[";
    bool first = true;
    for (const TGraphicControl *c : box.ZOrder()) {
        out += first ? "{" : ",{";
        first = false;
        out += "\"id\":" + std::to_string(index(c)) + ",\"kind\":" + JsonString(Kind(c)) +
               ",\"left\":" + std::to_string(c->Left()) + ",\"top\":" + std::to_string(c->Top()) +
               ",\"width\":" + std::to_string(c->Width()) + ",\"height\":" + std::to_string(c->Height());
        if (auto *rod = dynamic_cast<const TRod *>(c)) {
            out += ",\"material\":" + JsonString(MaterialName(rod->Kind())) + ",\"slot\":" + std::to_string(rod->FSlot) +
                   ",\"paper\":" + std::to_string(index(rod->FPaper)) + ",\"burner\":" + std::to_string(index(rod->FBunsen)) +
                   ",\"front\":" + std::to_string(rod->FFront) + ",\"heated\":" + (rod->FHeated ? "true" : "false");
        } else if (auto *b = dynamic_cast<const TBunsen *>(c)) {
            // The conversion to std::string is needed because two plain character pointers cannot
            // be joined with +.
            out += ",\"lit\":" + std::string(b->FLit ? "true" : "false") + ",\"rod\":" + std::to_string(index(b->FRod));
        } else if (auto *k = dynamic_cast<const TSmallClock *>(c)) {
            out += ",\"state\":" + JsonString(k->FRunning ? "running" : k->FStopped ? "stopped" : "ready");
        }
        out += "}";
    }
    return out + "]}";
}

} // namespace kalorix::web
