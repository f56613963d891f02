// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcer.h"

#include "accessible.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "kalorixform.h"
#include "lesson_clock.h"
#include "platform/backend.h"
#include "platform/i18n.h"
#include "platform/keyboard.h"
#include "platform/scrollbox.h"

#include <algorithm>

namespace kalorix {

// Takes the first picture of the bench at once, so that items already there are not announced as
// new at the next event. Without a box FBox stays 0, by which Update knows that no workbench was
// there before.
TBenchAnnouncer::TBenchAnnouncer(const TKalorixForm &form)
    : FForm(form), FPaused(LessonClock::Paused()), FSpeed(LessonClock::Speed())
{
    if (FForm.ScrollBox) {
        FBox = FForm.ScrollBox->Serial();
        FItems = Look();
        FKeys = LookAtKeys();
    }
    FListener = AddScopeListener([this] { Update(); });
}

TBenchAnnouncer::~TBenchAnnouncer()
{
    // The listener holds a pointer to this object, so it must go before the object does.
    RemoveScopeListener(FListener);
}

// Needs a box; both callers check for one. The pointers serve comparison, since an item of an
// older picture may be deleted by now. That is why its name and display are copied as texts.
std::vector<TBenchAnnouncer::Item> TBenchAnnouncer::Look() const
{
    std::vector<Item> items;
    for (const TGraphicControl *c : FForm.ScrollBox->Components()) {
        Item it{c, Kind::Other, dynamic_cast<const TWastesBox *>(c) != nullptr, ItemName(c), nullptr, 0, false, 0, 0, {}};
        if (auto *rod = dynamic_cast<const TRod *>(c)) {
            it.What = Kind::Rod;
            it.Paper = rod->FPaper;
            it.Slot = rod->FSlot;
            // All three are needed: a rod in a slot, a burner under it, and a flame.
            it.Heated = rod->FPaper && rod->FBunsen && rod->FBunsen->FLit;
            it.Front = rod->FFront;
        } else if (dynamic_cast<const TPaper *>(c)) {
            it.What = Kind::Paper;
        } else if (auto *bunsen = dynamic_cast<const TBunsen *>(c)) {
            it.What = Kind::Burner;
            // For a burner this field holds the rod above it, so Compare can see it moved from one
            // rod to another.
            it.Paper = bunsen->FRod;
            it.Heated = bunsen->FLit;
        } else if (auto *clock = dynamic_cast<const TSmallClock *>(c)) {
            it.What = Kind::Clock;
            it.ClockState = clock->FRunning ? 1 : clock->FStopped ? 2 : 0;
            it.Display = FormatMinutesSeconds(clock->FElapsed);
        }
        items.push_back(std::move(it));
    }
    return items;
}

TBenchAnnouncer::Keys TBenchAnnouncer::LookAtKeys() const
{
    TKeyboardInput &keys = FForm.ScrollBox->Keyboard();
    Keys k;
    k.Focus = keys.Focused();
    // The other fields stay null and the rectangle as it was made while nothing is held, so Update
    // can tell held from put down by Held alone.
    if (keys.PickedUp()) {
        k.Held = keys.Focused();
        k.Target = keys.PlaceTarget();
        k.Place = keys.Mark();
    }
    return k;
}

// The place an item held up by keys is over, as the pupil would name it.
std::string TBenchAnnouncer::PlaceName(const Keys &k) const
{
    if (auto *paper = dynamic_cast<const TPaper *>(k.Target)) {
        // The middle of the held item's mark, counted from the paper's corner as PaperSlots is. A
        // mark from 100 to 140 over a paper at 90 gives x = 120 - 90 = 30.
        const int x = (k.Place.Left + k.Place.Right) / 2 - paper->Left();
        const int y = (k.Place.Top + k.Place.Bottom) / 2 - paper->Top();
        for (int i = 0; i < SlotCount; ++i)
            if (PtInRect(PaperSlots[i], x, y))
                return Say(N_("σχισμή %1 του χαρτιού"), {std::to_string(i + 1)});
    }
    if (dynamic_cast<const TRod *>(k.Target))
        return Say(N_("κάτω από %1"), {ItemObjectName(k.Target)});
    return ItemName(k.Target);
}

std::vector<std::string> TBenchAnnouncer::Compare(const std::vector<Item> &now) const
{
    // The kind is compared as well as the address, because a new item can be given the address of
    // a deleted one.
    auto find = [](const std::vector<Item> &in, const Item &it) -> const Item * {
        for (const Item &i : in)
            if (i.Control == it.Control && i.What == it.What)
                return &i;
        return nullptr;
    };
    std::vector<std::string> said;
    // The name comes from the old picture: the item itself may no longer be asked.
    for (const Item &was : FItems)
        if (!find(now, was))
            said.push_back(Say(N_("Διαγράφηκε: %1."), {was.Name}));
    // The bin is left out, as it belongs to the workbench and is not something the pupil adds.
    for (const Item &is : now)
        if (!find(FItems, is) && !is.Bin)
            said.push_back(Say(N_("Προστέθηκε στον πάγκο: %1."), {is.Name}));

    // Rods into and out of their slots first, then the burners, then the
    // heat they bring: the order in which a pupil sees it happen.
    for (const Item &is : now) {
        const Item *was = find(FItems, is);
        // An item without an earlier state has just been announced as added, so the loops from
        // here on skip it.
        if (!was || is.What != Kind::Rod)
            continue;
        if (!was->Paper && is.Paper)
            said.push_back(Say(N_("%1: μπήκε στη σχισμή %2 του χαρτιού."), {is.Name, std::to_string(is.Slot)}));
        else if (was->Paper && !is.Paper)
            said.push_back(is.Front > 0
                               ? Say(N_("%1: βγήκε από το χαρτί· μπλε γραμμή ως το %2 του χάρακα."),
                                     {is.Name, RulerReading(is.Front)})
                               : Say(N_("%1: βγήκε από το χαρτί, χωρίς μπλε γραμμή."), {is.Name}));
    }
    for (const Item &is : now) {
        const Item *was = find(FItems, is);
        if (!was || is.What != Kind::Burner)
            continue;
        // Going from one rod straight to another is told as well, since the rods are compared and
        // not just whether there is one.
        if (is.Paper && was->Paper != is.Paper)
            said.push_back(Say(N_("Λύχνος κάτω από %1."), {ItemObjectName(is.Paper)}));
        else if (!is.Paper && was->Paper)
            said.push_back(Tr("Ο λύχνος γύρισε στη θέση του."));
        if (is.Heated != was->Heated)
            said.push_back(is.Heated ? Tr("Ο λύχνος άναψε.") : Tr("Ο λύχνος έσβησε."));
    }
    for (const Item &is : now) {
        const Item *was = find(FItems, is);
        // The rod must stand in paper both before and now. Putting a heated rod in or lifting it
        // out has its own sentence above.
        if (!was || is.What != Kind::Rod || !is.Paper || !was->Paper || is.Heated == was->Heated)
            continue;
        said.push_back(Say(is.Heated ? N_("%1: θερμαίνεται.") : N_("%1: δεν θερμαίνεται πια."), {is.Name}));
    }
    for (const Item &is : now) {
        const Item *was = find(FItems, is);
        if (!was || is.What != Kind::Clock || is.ClockState == was->ClockState)
            continue;
        if (is.ClockState == 1)
            said.push_back(Tr("Το χρονόμετρο ξεκίνησε."));
        else if (is.ClockState == 2)
            said.push_back(Say(N_("Το χρονόμετρο σταμάτησε στα %1."), {SpokenTime(is.Display)}));
        else
            said.push_back(Tr("Το χρονόμετρο μηδενίστηκε."));
    }
    return said;
}

void TBenchAnnouncer::Update()
{
    // With no workbench nothing is stored either, so a change of the lesson's clock meanwhile is
    // told at the first event that has one.
    if (!FForm.ScrollBox)
        return;
    std::vector<std::string> said;
    const std::vector<Item> now = Look();
    const Keys keys = LookAtKeys();
    // A new workbench is known by its serial and not by its address, which could be the same as
    // the old one's.
    const bool newBox = FForm.ScrollBox->Serial() != FBox;
    if (newBox) {
        // Everything went with the old workbench: one sentence says it.
        if (FBox != 0)
            said.push_back(Tr("Ο πάγκος καθαρίστηκε."));
        FBox = FForm.ScrollBox->Serial();
    } else {
        if (keys.Held && keys.Held != FKeys.Held)
            said.push_back(Say(N_("Σηκώθηκε: %1."), {ItemName(keys.Held)}));
        // Said again when the mark moves over the same target, because another slot of one paper
        // is another place.
        if (keys.Held && keys.Target && (keys.Target != FKeys.Target || keys.Place != FKeys.Place))
            said.push_back(Say(N_("Θέση: %1."), {PlaceName(keys)}));
        for (std::string &s : Compare(now))
            said.push_back(std::move(s));
        // Put down where it was, with nothing else changed: put back.
        if (FKeys.Held && !keys.Held && said.empty()
            && std::any_of(now.begin(), now.end(), [&](const Item &i) { return i.Control == FKeys.Held; }))
            said.push_back(Say(N_("Μπήκε πίσω: %1."), {ItemName(FKeys.Held)}));
    }
    // The clock first: what the bench does next follows from it.
    std::vector<std::string> clock;
    if (LessonClock::Paused() != FPaused)
        clock.push_back(LessonClock::Paused() ? Tr("Παύση") : Tr("Συνέχεια"));
    if (LessonClock::Speed() != FSpeed)
        clock.push_back(Say(N_("Ταχύτητα %1"), {LessonClock::SpeedText(LessonClock::Speed())}));
    // Put in front after the comparison, because the test for "put back" above asks whether the
    // bench itself had nothing to say.
    said.insert(said.begin(), clock.begin(), clock.end());
    FPaused = LessonClock::Paused();
    FSpeed = LessonClock::Speed();
    // A new workbench counts as a move even if the focus compares equal, as when it is null both
    // times.
    const bool focusMoved = newBox || keys.Focus != FKeys.Focus;
    // The new state is stored before the callbacks run, so one that leads to another Update does
    // not hear the same changes again.
    FItems = now;
    FKeys = keys;
    if (!said.empty() && OnAnnounce) {
        std::string text;
        for (const std::string &s : said)
            text += (text.empty() ? "" : " ") + s;
        OnAnnounce(text);
    }
    // The focus follows the text, so the change is told before the item now in focus.
    if (focusMoved && OnFocus)
        OnFocus(keys.Focus);
}

} // namespace kalorix
