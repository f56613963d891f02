// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible.h"

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "platform/i18n.h"

#include <cstdio>

namespace kalorix {

namespace {

// The menu's own names, so that the pupil hears what was chosen there.
const char *const RodNames[] = {
    N_("Έλασμα χαλκού"), N_("Έλασμα σιδήρου"), N_("Γυάλινη ράβδος"),
    N_("'Ελασμα αργιλίου"), N_("Ράβδος γραφίτη"), N_("Έλασμα ψευδαργύρου"),
};
// The same as the object of a sentence ("κάτω από το έλασμα χαλκού").
const char *const RodObjects[] = {
    N_("το έλασμα χαλκού"), N_("το έλασμα σιδήρου"), N_("τη γυάλινη ράβδο"),
    N_("το έλασμα αργιλίου"), N_("τη ράβδο γραφίτη"), N_("το έλασμα ψευδαργύρου"),
};
// A label is named by its material, as the menu's "Ετικέτες" lists them.
const char *const LabelMaterials[] = {
    N_("Χαλκός"), N_("Σίδηρος"), N_("Γυαλί"), N_("Αργίλιο"), N_("Γραφίτης"), N_("Ψευδάργυρος"),
};

// Empty parts are left out together with their comma, so a caller may pass "" for something that
// does not apply, as Describe does for a burner with no rod.
std::string Join(const std::string &name, std::initializer_list<std::string> parts)
{
    std::string out = name;
    for (const std::string &p : parts)
        if (!p.empty())
            out += ", " + p;
    return out;
}

// The paper is asked first: a burner is mentioned only for a rod that stands in a slot. FSlot
// counts from 1, so it is spoken as it is.
std::string RodState(const TRod &rod)
{
    if (!rod.FPaper)
        return Tr("έξω από το χαρτί");
    std::string s = Say(N_("στη σχισμή %1 του χαρτιού"), {std::to_string(rod.FSlot)});
    if (rod.FBunsen)
        s += ", " + std::string(rod.FBunsen->FLit ? Tr("θερμαίνεται") : Tr("με σβηστό λύχνο από κάτω"));
    return s;
}

std::string PaperState(const TPaper &paper)
{
    std::string s;
    // FSlots and FBars count from 0, the spoken slots from 1, hence i + 1 in both loops.
    for (int i = 0; i < SlotCount; ++i)
        if (const TRod *rod = paper.FSlots[i]) {
            s += s.empty() ? "" : ", ";
            s += Say(N_("σχισμή %1: %2"), {std::to_string(i + 1), ItemName(rod)});
        }
    if (s.empty())
        s = Tr("χωρίς ράβδους");
    // Bars are told apart from the rods, because a bar can be there in a slot whose rod has been
    // lifted off. A height of 0 is no bar.
    for (int i = 0; i < SlotCount; ++i)
        if (paper.FBars[i] > 0)
            s += ", " + Say(N_("μπλε γραμμή στη σχισμή %1 ως το %2 του χάρακα"),
                            {std::to_string(i + 1), RulerReading(paper.FBars[i])});
    return s;
}

std::string ClockState(const TSmallClock &clock)
{
    const std::string time = SpokenTime(FormatMinutesSeconds(clock.FElapsed));
    // Running is asked before stopped; a watch that is neither is ready.
    const char *state = clock.FRunning ? Tr("μετράει") : clock.FStopped ? Tr("σταματημένο") : Tr("έτοιμο");
    return time + ", " + state;
}

} // namespace

std::string RulerReading(int pixels)
{
    // TRANSLATORS: the decimal separator of numbers read aloud.
    const std::string comma = Tr("decimal separator", ",");
    // The sign is taken off before dividing: -5 / 10 is 0 in whole numbers, and the minus would be
    // lost. So -5 pixels become "-", 0 and 5, and 47 become 4 and 7.
    const char *sign = pixels < 0 ? "-" : "";
    const int p = pixels < 0 ? -pixels : pixels;
    return sign + std::to_string(p / 10) + comma + std::to_string(p % 10);
}

// Works from the display's text, so what is heard agrees with what is seen. A text that does not
// hold two numbers with a colon between them is returned unchanged.
std::string SpokenTime(const std::string &display)
{
    int minutes = 0, seconds = 0;
    if (std::sscanf(display.c_str(), "%d:%d", &minutes, &seconds) != 2)
        return display;
    // The SI symbols, as Greek physics books write them too.
    if (minutes == 0)
        return std::to_string(seconds) + " s";
    // "01:05" is read as 1 and 5 and comes out as "1 min 5 s", without the leading zeros.
    return std::to_string(minutes) + " min " + std::to_string(seconds) + " s";
}

std::string ItemName(const TGraphicControl *item)
{
    // A null pointer stands for the bench itself, which lets Describe be called with the
    // keyboard's focus when no item has it.
    if (!item)
        return Tr("Πάγκος εργαστηρίου");
    // Kind() is the index into the table, so the order of RodNames, and of RodObjects and
    // LabelMaterials below, must follow the kinds' numbers.
    if (auto *rod = dynamic_cast<const TRod *>(item))
        return Tr(RodNames[static_cast<int>(rod->Kind())]);
    if (dynamic_cast<const TPaper *>(item))
        return Tr("Θερμοσκοπικό χαρτί");
    if (dynamic_cast<const TBunsen *>(item))
        return Tr("Λύχνος");
    if (dynamic_cast<const TSmallClock *>(item))
        return Tr("Χρονόμετρο");
    if (dynamic_cast<const TRuler *>(item))
        return Tr("Χάρακας");
    if (auto *label = dynamic_cast<const TMaterialLabel *>(item))
        return Say(N_("Ετικέτα «%1»"), {Tr(LabelMaterials[static_cast<int>(label->Kind())])});
    if (dynamic_cast<const TWastesBox *>(item))
        return Tr("Κάδος απορριμάτων");
    // An item of another class goes by its own hint.
    return item->Hint();
}

std::string ItemObjectName(const TGraphicControl *item)
{
    // The cast of a null pointer is null too, so the bench reaches ItemName and gets its name
    // there.
    if (auto *rod = dynamic_cast<const TRod *>(item))
        return Tr(RodObjects[static_cast<int>(rod->Kind())]);
    return ItemName(item);
}

std::string Describe(const TGraphicControl *item)
{
    // The name comes first and the state after it, so a listener knows at once which item is
    // meant.
    const std::string name = ItemName(item);
    if (auto *rod = dynamic_cast<const TRod *>(item))
        return Join(name, {RodState(*rod)});
    if (auto *paper = dynamic_cast<const TPaper *>(item))
        return Join(name, {PaperState(*paper)});
    if (auto *bunsen = dynamic_cast<const TBunsen *>(item))
        return Join(name, {bunsen->FLit ? Tr("αναμμένος") : Tr("σβηστός"),
                           bunsen->FRod ? Say(N_("κάτω από %1"), {ItemObjectName(bunsen->FRod)}) : ""});
    if (auto *clock = dynamic_cast<const TSmallClock *>(item))
        return Join(name, {ClockState(*clock)});
    if (dynamic_cast<const TRuler *>(item))
        return Join(name, {Tr("κλίμακα από 0 έως 15")});
    return name;
}

} // namespace kalorix
