// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears: each item's name and state, and what is
// announced as the bench changes, in Greek and in English, through the
// workbench's own mouse and keyboard input on the stand-in backend.

#include "aids/labels.h"
#include "aids/ruler.h"
#include "aids/smallclock.h"
#include "app/accessible.h"
#include "app/announcer.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "bench/wastebox.h"
#include "platform/i18n.h"
#include "platform/keyboard.h"

#include "core/stand_in_bench.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

using namespace kalorix;

namespace {

// Holds a language for one scope. The constructor requires that SetLanguage took the very code
// asked for, so a language that cannot be set stops the test instead of giving a list of wrong
// texts. The destructor goes back to Greek, not to the language before, so two of these should not
// be nested.
struct InLanguage {
    explicit InLanguage(const char *code) { REQUIRE(SetLanguage(code) == code); }
    ~InLanguage() { SetLanguage("el"); }
};

// A bench whose announcements and focus changes are written down.
struct Bench : test::StandInBench {
    // Built on the base's Form, which exists by then because a base is constructed before the
    // members of the derived type; for the same reason the announcer is gone before the form is.
    TBenchAnnouncer Announcer{*Form};
    std::vector<std::string> Said;
    std::vector<const TGraphicControl *> Focused;

    // Both callbacks keep this, so a Bench must stay where it was built: a copy would still write
    // into the first one's lists. Texts are copied into Said; Focused holds bare pointers, good
    // for comparing but not for use once an item has been deleted.
    Bench()
    {
        Announcer.OnAnnounce = [this](const std::string &s) { Said.push_back(s); };
        Announcer.OnFocus = [this](const TGraphicControl *c) { Focused.push_back(c); };
    }
    // Counts on the bin being the first component, ahead of whatever the menu adds later. The cast
    // gives null if another kind of item stands there.
    TWastesBox *Bin() const { return dynamic_cast<TWastesBox *>(Box()->Components().front()); }
    // What was said since the last call.
    std::vector<std::string> Heard()
    {
        // The swap hands over the texts and leaves Said empty in one step, so the next check
        // starts from nothing.
        std::vector<std::string> out;
        out.swap(Said);
        return out;
    }
    // Passes on KeyDown's answer, whether the bench used the key. It is false, for one, when Tab
    // walks out past the last item.
    bool Key(TKey k, bool shift = false)
    {
        TShiftState s;
        s.Shift = shift;
        return Box()->KeyDown(k, s);
    }
    // A paper at (100, 50), a glass rod standing in its slot 2.
    std::pair<TPaper *, TRod *> PaperWithGlass()
    {
        Form->CMPaperClick();
        TPaper *paper = Newest<TPaper>();
        // A new item appears at (1, 1), so moving it by (99, 49) puts it at (100, 50).
        LeftMoveBy(paper, 99, 49);
        Form->CMGlassClick();
        TRod *rod = Newest<TRod>();
        // The drop point picks the slot. Slots are 45 pixels apart and the first begins 4 from the
        // paper's left edge, so x = 60 falls in slot 2 (49 to 93) and x = 200, used further down,
        // in slot 5 (184 to 228).
        Drag(TMouseButton::mbRight, rod, 5, 30, paper, 60, 70);
        REQUIRE(rod->FSlot == 2);
        return {paper, rod};
    }
    // The burner is dropped on the rod, not on the paper, and that is what links the two. The link
    // is required here because the later texts about heating all depend on it.
    TBunsen *BurnerUnder(TRod *rod)
    {
        Form->CMBunsenClick();
        TBunsen *burner = Newest<TBunsen>();
        Drag(TMouseButton::mbRight, burner, 18, 20, rod, 5, 40);
        REQUIRE(burner->FRod == rod);
        return burner;
    }
    // Presses the burner's switch, so each call turns the flame over: lit, then out. The point is
    // counted from the burner's own corner and holds wherever the burner stands.
    void Switch(TBunsen *burner) { Click(burner, 12, 110); }
};

// One language's texts in the order the test brings them about. The Greek and English lists must
// keep the same length and order, since one walk is checked against both.
struct Texts {
    const char *Language;
    std::vector<std::string> Expected;
};

void CheckAll(const std::vector<std::string> &got, const std::vector<std::string> &expected)
{
    // Required, not just checked: the loop indexes both lists by i and would run past the shorter
    // one. Inside the loop a plain CHECK goes on after a mismatch, so one run shows every wrong
    // text with its place, counted from 0.
    REQUIRE(got.size() == expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        INFO("text ", i);
        CHECK(got[i] == expected[i]);
    }
}

} // namespace

// A single walk through the bench collects 28 texts, and the n-th one pushed is compared with the
// n-th in the table. A step added or moved here needs the same change in both languages.
TEST_CASE("every item's name and state, in Greek and in English")
{
    const std::vector<Texts> table = {
        {"el",
         {
             "Πάγκος εργαστηρίου",
             "Κάδος απορριμάτων",
             "Θερμοσκοπικό χαρτί, χωρίς ράβδους",
             "Γυάλινη ράβδος, έξω από το χαρτί",
             "Γυάλινη ράβδος, στη σχισμή 2 του χαρτιού",
             "Θερμοσκοπικό χαρτί, σχισμή 2: Γυάλινη ράβδος",
             "Λύχνος, σβηστός",
             "Λύχνος, σβηστός, κάτω από τη γυάλινη ράβδο",
             "Γυάλινη ράβδος, στη σχισμή 2 του χαρτιού, με σβηστό λύχνο από κάτω",
             "Λύχνος, αναμμένος, κάτω από τη γυάλινη ράβδο",
             "Γυάλινη ράβδος, στη σχισμή 2 του χαρτιού, θερμαίνεται",
             "Θερμοσκοπικό χαρτί, σχισμή 2: Γυάλινη ράβδος, σχισμή 5: Έλασμα χαλκού",
             "Θερμοσκοπικό χαρτί, σχισμή 5: Έλασμα χαλκού, μπλε γραμμή στη σχισμή 2 ως το 4,7 του χάρακα",
             "Λύχνος, αναμμένος",
             "Χάρακας, κλίμακα από 0 έως 15",
             "Χρονόμετρο, 0 s, έτοιμο",
             "Χρονόμετρο, 12 s, μετράει",
             "Χρονόμετρο, 1 min 5 s, σταματημένο",
             "Ετικέτα «Χαλκός»",
             "Ετικέτα «Σίδηρος»",
             "Ετικέτα «Γυαλί»",
             "Ετικέτα «Αργίλιο»",
             "Ετικέτα «Γραφίτης»",
             "Ετικέτα «Ψευδάργυρος»",
             "'Ελασμα αργιλίου, έξω από το χαρτί",
             "Έλασμα σιδήρου, έξω από το χαρτί",
             "Ράβδος γραφίτη, έξω από το χαρτί",
             "Έλασμα ψευδαργύρου, έξω από το χαρτί",
         }},
        {"en",
         {
             "Workbench",
             "Waste bin",
             "Thermoscopic paper, no rods",
             "Glass rod, not in a paper",
             "Glass rod, in slot 2 of the paper",
             "Thermoscopic paper, slot 2: Glass rod",
             "Bunsen burner, out",
             "Bunsen burner, out, under the glass rod",
             "Glass rod, in slot 2 of the paper, with an unlit burner under it",
             "Bunsen burner, lit, under the glass rod",
             "Glass rod, in slot 2 of the paper, heated",
             "Thermoscopic paper, slot 2: Glass rod, slot 5: Copper strip",
             "Thermoscopic paper, slot 5: Copper strip, blue bar in slot 2 up to 4.7 on the ruler",
             "Bunsen burner, lit",
             "Ruler, scale 0 to 15",
             "Stopwatch, 0 s, ready",
             "Stopwatch, 12 s, running",
             "Stopwatch, 1 min 5 s, stopped",
             "Label “Copper”",
             "Label “Iron”",
             "Label “Glass”",
             "Label “Aluminium”",
             "Label “Graphite”",
             "Label “Zinc”",
             "Aluminium strip, not in a paper",
             "Iron strip, not in a paper",
             "Graphite rod, not in a paper",
             "Zinc strip, not in a paper",
         }},
    };
    for (const Texts &t : table) {
        INFO("language ", std::string(t.Language));
        // Declared before the bench, so the form is built in this language and is destroyed before
        // Greek comes back.
        InLanguage language(t.Language);
        Bench b;
        std::vector<std::string> got;
        // With no item, Describe gives the name of the workbench itself.
        got.push_back(Describe(nullptr));
        got.push_back(Describe(b.Bin()));

        b.Form->CMPaperClick();
        TPaper *paper = b.Newest<TPaper>();
        b.LeftMoveBy(paper, 99, 49);
        got.push_back(Describe(paper));
        b.Form->CMGlassClick();
        TRod *glass = b.Newest<TRod>();
        got.push_back(Describe(glass));
        b.Drag(TMouseButton::mbRight, glass, 5, 30, paper, 60, 70);
        got.push_back(Describe(glass));
        got.push_back(Describe(paper));

        b.Form->CMBunsenClick();
        TBunsen *burner = b.Newest<TBunsen>();
        got.push_back(Describe(burner));
        b.Drag(TMouseButton::mbRight, burner, 18, 20, glass, 5, 40);
        // Burner and rod each mention the other, so both are asked again after every change to
        // their link or to the flame: unlit under the rod, then lit.
        got.push_back(Describe(burner));
        got.push_back(Describe(glass));
        b.Switch(burner);
        got.push_back(Describe(burner));
        got.push_back(Describe(glass));

        b.Form->CMCopperClick();
        TRod *copper = b.Newest<TRod>();
        // The copper stands away from the burner and is not heated, so it adds a second rod to the
        // paper's text but no bar later on.
        b.Drag(TMouseButton::mbRight, copper, 5, 30, paper, 200, 70);
        REQUIRE(copper->FSlot == 5);
        got.push_back(Describe(paper));
        // Glass's front is 47 rows after 75 ticks (28 to get going, then a
        // row a tick): 4.7 units of the ruler, ten pixels each.
        Timers::Advance(75 * 100);
        // A click on a standing rod lifts it. The bar stays on the sheet, and the burner goes home
        // still burning, so its text drops the rod but not the flame. The paper's text names the
        // rods left first and the bars after them: slot 5, then slot 2.
        b.Click(glass, 5, 30);
        REQUIRE(glass->FPaper == nullptr);
        got.push_back(Describe(paper));
        got.push_back(Describe(burner));

        b.Form->CMRulerClick();
        got.push_back(Describe(b.Newest<TRuler>()));

        b.Form->CMClockClick();
        TSmallClock *clock = b.Newest<TSmallClock>();
        got.push_back(Describe(clock));
        b.Click(clock, 19, 31); // its button
        // Whole seconds are told, rounded down: 12.3 s reads as 12 s. The extra 300 ms keep the
        // reading away from the moment the second changes.
        Timers::Advance(12'300);
        got.push_back(Describe(clock));
        // 12,300 + 52,800 = 65,100 ms, that is 65 whole seconds, told as 1 min 5 s. This takes the
        // time past a minute before the second click stops it.
        Timers::Advance(52'800);
        b.Click(clock, 19, 31);
        got.push_back(Describe(clock));

        // The handlers are called through member pointers, which need the plain pointer from
        // get(). Their order is the order of the labels in the table: copper, iron, glass,
        // aluminium, graphite, zinc.
        for (auto make : {&TKalorixForm::CopperLabClick, &TKalorixForm::IronLabClick, &TKalorixForm::GlassLabClick,
                          &TKalorixForm::AluminiumLabClick, &TKalorixForm::CarbonLabClick, &TKalorixForm::ZincLabClick}) {
            (b.Form.get()->*make)();
            got.push_back(Describe(b.Newest<TMaterialLabel>()));
        }
        // The four materials not made above, glass and copper having had their turn. Each new rod
        // is asked about at once, while it is still outside the paper.
        for (auto make : {&TKalorixForm::CMAluminumClick, &TKalorixForm::CMIronClick, &TKalorixForm::CMCarbonClick,
                          &TKalorixForm::CMZincClick}) {
            (b.Form.get()->*make)();
            got.push_back(Describe(b.Newest<TRod>()));
        }
        CheckAll(got, t.Expected);
    }
}

TEST_CASE("bar heights in the ruler's units and the stopwatch's time, as they are read aloud")
{
    struct Case {
        int Pixels;
        const char *Greek, *English;
    };
    // Ten pixels make a unit and one decimal is kept, even when it is zero: 7 gives 0.7 and 100
    // gives 10.0. The decimal mark follows the language, a comma in Greek and a point in English.
    for (const Case &c : std::vector<Case>{{0, "0,0", "0.0"}, {7, "0,7", "0.7"}, {47, "4,7", "4.7"},
                                           {100, "10,0", "10.0"}, {144, "14,4", "14.4"}}) {
        INFO(c.Pixels, " pixels");
        // Relies on Greek being in force. The English guard below ends with each pass of the loop,
        // so the next case starts in Greek again.
        CHECK(RulerReading(c.Pixels) == c.Greek);
        InLanguage en("en");
        CHECK(RulerReading(c.Pixels) == c.English);
    }
    struct Time {
        const char *Display, *Spoken;
    };
    // Leading zeros go, and so do minutes that are zero, but zero seconds stay: 00:09 is 9 s,
    // 01:00 is 1 min 0 s.
    for (const Time &t : std::vector<Time>{{"00:00", "0 s"}, {"00:09", "9 s"}, {"00:59", "59 s"},
                                           {"01:00", "1 min 0 s"}, {"12:05", "12 min 5 s"}}) {
        INFO(t.Display);
        CHECK(SpokenTime(t.Display) == t.Spoken);
    }
}

TEST_CASE("a session by mouse is announced as it happens")
{
    const std::vector<Texts> table = {
        {"el",
         {
             "Προστέθηκε στον πάγκο: Θερμοσκοπικό χαρτί.",
             "Προστέθηκε στον πάγκο: Γυάλινη ράβδος.",
             "Γυάλινη ράβδος: μπήκε στη σχισμή 2 του χαρτιού.",
             "Προστέθηκε στον πάγκο: Λύχνος.",
             "Λύχνος κάτω από τη γυάλινη ράβδο.",
             "Ο λύχνος άναψε. Γυάλινη ράβδος: θερμαίνεται.",
             "Γυάλινη ράβδος: βγήκε από το χαρτί· μπλε γραμμή ως το 4,7 του χάρακα. Ο λύχνος γύρισε στη θέση του.",
             "Ο λύχνος έσβησε.",
             "Διαγράφηκε: Γυάλινη ράβδος.",
             "Προστέθηκε στον πάγκο: Γυάλινη ράβδος.",
             "Γυάλινη ράβδος: μπήκε στη σχισμή 2 του χαρτιού.",
             "Γυάλινη ράβδος: βγήκε από το χαρτί, χωρίς μπλε γραμμή.",
             "Γυάλινη ράβδος: μπήκε στη σχισμή 2 του χαρτιού.",
             "Λύχνος κάτω από τη γυάλινη ράβδο.",
             "Ο λύχνος άναψε. Γυάλινη ράβδος: θερμαίνεται.",
             "Ο λύχνος έσβησε. Γυάλινη ράβδος: δεν θερμαίνεται πια.",
             "Διαγράφηκε: Θερμοσκοπικό χαρτί. Διαγράφηκε: Γυάλινη ράβδος. Ο λύχνος γύρισε στη θέση του.",
             "Προστέθηκε στον πάγκο: Χρονόμετρο.",
             "Το χρονόμετρο ξεκίνησε.",
             "Το χρονόμετρο σταμάτησε στα 12 s.",
             "Το χρονόμετρο μηδενίστηκε.",
             "Ο πάγκος καθαρίστηκε.",
         }},
        {"en",
         {
             "Added to the workbench: Thermoscopic paper.",
             "Added to the workbench: Glass rod.",
             "Glass rod: put in slot 2 of the paper.",
             "Added to the workbench: Bunsen burner.",
             "Burner under the glass rod.",
             "Burner lit. Glass rod: heated.",
             "Glass rod: lifted off the paper; blue bar up to 4.7 on the ruler. The burner went back to its place.",
             "Burner put out.",
             "Deleted: Glass rod.",
             "Added to the workbench: Glass rod.",
             "Glass rod: put in slot 2 of the paper.",
             "Glass rod: lifted off the paper, no blue bar.",
             "Glass rod: put in slot 2 of the paper.",
             "Burner under the glass rod.",
             "Burner lit. Glass rod: heated.",
             "Burner put out. Glass rod: no longer heated.",
             "Deleted: Thermoscopic paper. Deleted: Glass rod. The burner went back to its place.",
             "Added to the workbench: Stopwatch.",
             "Stopwatch started.",
             "Stopwatch stopped at 12 s.",
             "Stopwatch reset.",
             "The workbench was cleared.",
         }},
    };
    for (const Texts &t : table) {
        INFO("language ", std::string(t.Language));
        InLanguage language(t.Language);
        Bench b;
        // The two helpers already bring about the first five texts of the table: paper, rod, rod
        // in its slot, burner, burner under the rod. Moving the paper adds none.
        auto [paper, glass] = b.PaperWithGlass();
        TBunsen *burner = b.BurnerUnder(glass);
        b.Switch(burner);
        // Heating and moving things about are not announced.
        const size_t before = b.Said.size();
        Timers::Advance(75 * 100);
        b.LeftMoveBy(b.Bin(), -20, 0);
        CHECK(b.Said.size() == before);
        // One gesture gives one announcement, however much it changes: the rod lifted, the height
        // of its bar and the burner's return are joined in a single text.
        b.Click(glass, 5, 30);
        // The burner is home by now with no rod over it, so putting it out speaks of the burner
        // alone.
        b.Switch(burner);
        // The bin's place is read at the time of the drag, so its move by 20 pixels above does not
        // matter. The rod is gone after this, and glass must not be used until it is set to the
        // new one.
        b.Drag(TMouseButton::mbRight, glass, 5, 30, b.Bin(), 50, 60);
        REQUIRE(b.Box()->Components().size() == 3);

        // A rod lifted at once leaves no bar.
        b.Form->CMGlassClick();
        glass = b.Newest<TRod>();
        b.Drag(TMouseButton::mbRight, glass, 5, 30, paper, 60, 70);
        b.Click(glass, 5, 30);
        b.Drag(TMouseButton::mbRight, glass, 5, 30, paper, 60, 70);
        b.Drag(TMouseButton::mbRight, burner, 18, 20, glass, 5, 40);
        // Lit and put out with no time between and the rod still above, so the second text also
        // says that the rod is no longer heated.
        b.Switch(burner);
        b.Switch(burner);
        // The paper goes with its rod; the burner goes home.
        b.Drag(TMouseButton::mbRight, paper, 200, 100, b.Bin(), 50, 60);

        b.Form->CMClockClick();
        TSmallClock *clock = b.Newest<TSmallClock>();
        // The same button starts, stops and resets in turn, so the three clicks give three
        // different texts.
        b.Click(clock, 19, 31);
        Timers::Advance(12'300);
        b.Click(clock, 19, 31);
        b.Click(clock, 19, 31);
        // Clearing is told once for the whole bench, with no text for the burner and the stopwatch
        // that were still on it.
        b.Form->CleanSBClick();

        CheckAll(b.Said, t.Expected);
    }
}

TEST_CASE("by keys: what is picked up, each place it is held over, and the focus")
{
    const std::vector<Texts> table = {
        {"el",
         {
             "Σηκώθηκε: Γυάλινη ράβδος. Θέση: σχισμή 1 του χαρτιού.",
             "Θέση: σχισμή 2 του χαρτιού.",
             "Θέση: σχισμή 3 του χαρτιού.",
             "Γυάλινη ράβδος: μπήκε στη σχισμή 3 του χαρτιού.",
             "Προστέθηκε στον πάγκο: Λύχνος.",
             "Σηκώθηκε: Λύχνος. Θέση: κάτω από τη γυάλινη ράβδο.",
             "Μπήκε πίσω: Λύχνος.",
             "Σηκώθηκε: Λύχνος. Θέση: κάτω από τη γυάλινη ράβδο.",
             "Λύχνος κάτω από τη γυάλινη ράβδο.",
             "Ο λύχνος άναψε. Γυάλινη ράβδος: θερμαίνεται.",
         }},
        {"en",
         {
             "Picked up: Glass rod. Place: slot 1 of the paper.",
             "Place: slot 2 of the paper.",
             "Place: slot 3 of the paper.",
             "Glass rod: put in slot 3 of the paper.",
             "Added to the workbench: Bunsen burner.",
             "Picked up: Bunsen burner. Place: under the glass rod.",
             "Put back: Bunsen burner.",
             "Picked up: Bunsen burner. Place: under the glass rod.",
             "Burner under the glass rod.",
             "Burner lit. Glass rod: heated.",
         }},
    };
    for (const Texts &t : table) {
        INFO("language ", std::string(t.Language));
        InLanguage language(t.Language);
        Bench b;
        b.Box()->Keyboard().SetActive(true);
        b.Form->CMPaperClick();
        TPaper *paper = b.Newest<TPaper>();
        b.LeftMoveBy(paper, 99, 49);
        b.Form->CMGlassClick();
        TRod *glass = b.Newest<TRod>();
        // The item made has the focus, and the focus is told.
        REQUIRE(b.Focused.size() == 2);
        CHECK(b.Focused.back() == glass);
        // Throws away the two texts about adding the paper and the rod, so the table can begin at
        // the pick-up.
        b.Heard();

        // Picks up the item that has the focus and holds it over the first place, slot 1. While
        // something is held, Tab steps from place to place instead of from item to item, so two of
        // them reach slot 3, where Enter drops the rod.
        CHECK(b.Key(TKey::Menu));
        CHECK(b.Key(TKey::Tab));
        CHECK(b.Key(TKey::Tab));
        CHECK(b.Key(TKey::Enter));
        REQUIRE(glass->FSlot == 3);

        b.Form->CMBunsenClick();
        TBunsen *burner = b.Newest<TBunsen>();
        CHECK(b.Focused.back() == burner);
        CHECK(b.Key(TKey::F10, true)); // Shift+F10
        // Escape puts the burner back and leaves the focus on it, which is why Menu on the next
        // line can pick it up again without a Tab.
        CHECK(b.Key(TKey::Escape));
        CHECK(b.Key(TKey::Menu));
        CHECK(b.Key(TKey::Enter));
        REQUIRE(burner->FRod == glass);
        CHECK(b.Key(TKey::Space)); // the burner's switch
        CheckAll(b.Said, t.Expected);

        // Tab walks the bench in reading order, each step told.
        b.Focused.clear();
        CHECK(b.Key(TKey::Tab, true));
        REQUIRE(b.Focused.size() == 1);
        // The item told must be the one the keyboard really has, and not the burner it started
        // from.
        CHECK(b.Focused.back() == b.Box()->Keyboard().Focused());
        CHECK(b.Focused.back() != burner);
    }
}
