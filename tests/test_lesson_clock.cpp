// SPDX-FileCopyrightText: 2026 The kalorix authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson's clock: pause, step and the speeds. The bench's ticks are the
// same at every speed, only sooner or later, so a session paused, stepped
// and sped up is at every moment of its bench time the same bench, state
// and pixels, as the same session at ×1; the catch-up of late wake-ups runs
// on the bench's time; a finger's hold keeps the wall's; the document keeps
// the clock.

#include "aids/smallclock.h"
#include "app/announcer.h"
#include "app/bench_document.h"
#include "app/lesson_clock.h"
#include "apparatus/bunsen.h"
#include "apparatus/paper.h"
#include "apparatus/rod.h"
#include "apparatus/rules.h"
#include "bench/wastebox.h"
#include "platform/dragdrop.h"
#include "platform/i18n.h"
#include "platform/scrollbox.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "platform/touch.h"

#include "core/clock_backend.h"
#include "core/stand_in_bench.h"

#include <doctest/doctest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace kalorix;

namespace {

// The bench's clock as a start has it, reading 0 (the same origin for two
// sessions compared), and left so for the cases after.
struct FreshClock {
    FreshClock() { Reset(); }
    ~FreshClock() { Reset(); }
    static void Reset()
    {
        LessonClock::Set(1, false);
        Timers::ResetClockForTesting();
    }
};

struct Bench : test::StandInBench, FreshClock {
    template <class T> std::vector<T *> All() const
    {
        std::vector<T *> out;
        for (TGraphicControl *c : Box()->Components())
            if (auto *t = dynamic_cast<T *>(c))
                out.push_back(t);
        return out;
    }
};

// ---- the same session at ×1 and with the clock's controls -------------------

// One entry of a session: an input at the bench's time reached so far, or
// `Ms` more of the bench's time, reached at ×1 by the reference and through
// `Clock` by the session under test.
struct Entry {
    enum class What { Input, Time } Kind;
    unsigned Seed = 0;   // the input's choices
    std::int64_t Ms = 0; // bench time it moves on
    enum class Clock { Play, Step, PausedWait, Speed } How = Clock::Play;
    int Speed = 0; // the speed set, or played at; a paused wait that ends in play: that speed
    std::int64_t WallMs = 0; // wall time of a paused wait or at a speed
};

// An input chosen from the bench as it is: both sessions see the same bench,
// so they make the same choice.
void Input(Bench &b, unsigned seed)
{
    std::mt19937 r(seed);
    auto pick = [&r](auto items) -> typename decltype(items)::value_type {
        return items.empty() ? nullptr : items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(r)];
    };
    const int what = static_cast<int>(r() % 9);
    switch (what) {
    case 0: { // make an item
        if (b.Box()->Components().size() > 14)
            return;
        switch (r() % 5) {
        case 0: b.Form->CMPaperClick(); break;
        case 1: b.Form->CMBunsenClick(); break;
        case 2: b.Form->CMClockClick(); break;
        case 3: b.Form->CMCopperClick(); break;
        default: b.Form->CMAluminumClick(); break;
        }
        // Off the corner where every new item lands.
        TGraphicControl *made = b.Box()->Components().back();
        b.LeftMoveBy(made, static_cast<int>(r() % 300), static_cast<int>(r() % 120));
        return;
    }
    case 1: { // a free rod into a slot
        TRod *rod = pick(b.All<TRod>());
        TPaper *paper = pick(b.All<TPaper>());
        if (rod && paper && !rod->FPaper) {
            const TRect slot = PaperSlots[r() % SlotCount];
            b.Drag(TMouseButton::mbRight, rod, 5, 30, paper, slot.Left + 20, 70);
        }
        return;
    }
    case 2: { // a burner under a rod
        TBunsen *burner = pick(b.All<TBunsen>());
        TRod *rod = pick(b.All<TRod>());
        if (burner && rod && !burner->FRod)
            b.Drag(TMouseButton::mbRight, burner, 18, 20, rod, 5, 40);
        return;
    }
    case 3:
    case 4: // a burner's switch
        if (TBunsen *burner = pick(b.All<TBunsen>()))
            b.Click(burner, 12, 110);
        return;
    case 5: // a stopwatch's button
        if (TSmallClock *watch = pick(b.All<TSmallClock>()))
            b.Click(watch, 18, 30);
        return;
    case 6: // a rod lifted off
        if (TRod *rod = pick(b.All<TRod>()); rod && rod->FPaper)
            b.Click(rod, 5, 30);
        return;
    default: // an item moved
        if (TGraphicControl *c = pick(b.Box()->Components()))
            b.LeftMoveBy(c, static_cast<int>(r() % 41) - 20, static_cast<int>(r() % 41) - 20);
        return;
    }
}

// The session starts from a bench set up to heat: a copper strip and an
// aluminium one in slots 1 and 3 of a paper, a lit burner under each.
void SetUp(Bench &b)
{
    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    b.LeftMoveBy(paper, 99, 49);
    int slotX = 10;
    for (bool copper : {true, false}) {
        copper ? b.Form->CMCopperClick() : b.Form->CMAluminumClick();
        TRod *rod = b.Newest<TRod>();
        b.Drag(TMouseButton::mbRight, rod, 5, 30, paper, slotX, 70);
        REQUIRE(rod->FPaper == paper);
        b.Form->CMBunsenClick();
        TBunsen *burner = b.Newest<TBunsen>();
        b.Drag(TMouseButton::mbRight, burner, 18, 20, rod, 5, 40);
        REQUIRE(burner->FRod == rod);
        b.Click(burner, 12, 110);
        REQUIRE(burner->FLit);
        slotX += 90;
    }
    b.Form->CMClockClick();
    b.LeftMoveBy(b.Newest<TSmallClock>(), 400, 10);
    b.Click(b.Newest<TSmallClock>(), 18, 30);
}

// What a user sees and what a file would keep, apart from the clock itself.
struct Look {
    std::string State;
    std::uint64_t Pixels = 0;
    std::int64_t BenchMs = 0;
    bool Sound = false;
    bool operator==(const Look &) const = default;
};

Look LookAt(Bench &b, std::int64_t start)
{
    TBenchDocument doc = DescribeForSaving(*b.Box());
    doc.Speed = 1;
    doc.Paused = false;
    TImage shot;
    b.Box()->Render(Bounds(0, 0, 700, 500), shot);
    std::uint64_t h = 1469598103934665603ull; // FNV-1a over the pixels
    for (int i = 0; i < shot.Width() * shot.Height(); ++i) {
        h ^= shot.Bits()[i];
        h *= 1099511628211ull;
    }
    return {WriteBench(doc), h, Timers::NowMs() - start, Sound::Playing()};
}

std::vector<Entry> Plan(unsigned seed, int inputs)
{
    std::mt19937 r(seed);
    std::vector<Entry> plan;
    int speed = 1;
    bool paused = false;
    for (int i = 0; i < inputs; ++i) {
        plan.push_back({Entry::What::Input, static_cast<unsigned>(r())});
        // Up to a minute and a half of the bench's time to the next input,
        // reached in pieces.
        std::int64_t left = static_cast<std::int64_t>(r() % 90000);
        while (left > 0) {
            Entry e{Entry::What::Time};
            const int roll = static_cast<int>(r() % 10);
            if (roll == 0) {
                paused = !paused;
                e.How = Entry::Clock::Play; // a press of the big button
                e.Speed = speed;
                e.Ms = 0;
                e.WallMs = paused ? 1 : 0; // paused after it
            } else if (roll == 1) {
                speed = LessonClock::Speeds[r() % LessonClock::Speeds.size()];
                e.How = Entry::Clock::Speed;
                e.Speed = speed;
            } else if (paused && left >= LessonClock::StepMs && roll < 6) {
                e.How = Entry::Clock::Step;
                e.Ms = LessonClock::StepMs;
            } else if (paused) {
                e.How = Entry::Clock::PausedWait; // the class thinks
                e.WallMs = 1 + static_cast<std::int64_t>(r() % 20000);
                if (left < LessonClock::StepMs) {
                    paused = false; // then plays, to end the piece
                    e.Speed = speed;
                }
            } else {
                const std::int64_t most = left / speed;
                if (most == 0) {
                    speed = 1; // what is left is less than one wall ms at this speed
                    e.How = Entry::Clock::Speed;
                    e.Speed = 1;
                } else {
                    e.How = Entry::Clock::Play;
                    e.Speed = speed;
                    e.WallMs = 1 + static_cast<std::int64_t>(r() % static_cast<unsigned>(most));
                    e.Ms = e.WallMs * speed;
                }
            }
            left -= e.Ms;
            plan.push_back(e);
        }
    }
    return plan;
}

// The reference: every input at its bench time, time only at ×1.
std::vector<Look> AtOne(const std::vector<Entry> &plan)
{
    Bench b;
    const std::int64_t start = Timers::NowMs();
    SetUp(b);
    std::vector<Look> looks;
    for (const Entry &e : plan) {
        if (e.Kind == Entry::What::Input)
            Input(b, e.Seed);
        else
            Timers::Advance(e.Ms);
        looks.push_back(LookAt(b, start));
    }
    return looks;
}

} // namespace

TEST_CASE("a session paused, stepped and sped up is at every moment of its time the session at ×1")
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        CAPTURE(seed);
        const std::vector<Entry> plan = Plan(seed, 40);
        const std::vector<Look> expected = AtOne(plan);
        Bench b;
        const std::int64_t start = Timers::NowMs();
        SetUp(b);
        bool paused = false;
        int speed = 1;
        std::size_t compared = 0, steps = 0, fast = 0;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const Entry &e = plan[i];
            if (e.Kind == Entry::What::Input) {
                Input(b, e.Seed);
            } else {
                switch (e.How) {
                case Entry::Clock::Play:
                    if (e.Ms == 0) {
                        paused = e.WallMs != 0;
                        LessonClock::TogglePause();
                        REQUIRE(LessonClock::Paused() == paused);
                    } else {
                        REQUIRE(!LessonClock::Paused());
                        REQUIRE(LessonClock::Speed() == e.Speed);
                        Timers::Advance(e.WallMs);
                        fast += e.Speed > 1;
                    }
                    break;
                case Entry::Clock::Step:
                    LessonClock::Step();
                    ++steps;
                    break;
                case Entry::Clock::PausedWait:
                    Timers::Advance(e.WallMs);
                    if (e.Speed) {
                        paused = false;
                        LessonClock::Set(speed, false);
                    }
                    break;
                case Entry::Clock::Speed:
                    speed = e.Speed;
                    LessonClock::Set(speed, LessonClock::Paused());
                    break;
                }
            }
            const Look now = LookAt(b, start);
            CAPTURE(i);
            REQUIRE(now.BenchMs - expected[i].BenchMs == 0); // the same moment of bench time
            CHECK(now.State == expected[i].State);
            CHECK(now.Pixels == expected[i].Pixels);
            CHECK(now.Sound == expected[i].Sound);
            ++compared;
        }
        CHECK(compared == plan.size());
        // The session did use the controls, and heated something.
        CHECK(steps > 0);
        CHECK(fast > 0);
        CHECK(std::any_of(expected.begin(), expected.end(),
                          [](const Look &l) { return l.State.find("\"heated\":true") != std::string::npos; }));
    }
}

// ---- on the real clock: wake-ups, a hidden page, a finger ------------------

namespace {

using test::ClockBackend;

struct RealClock {
    ClockBackend Backend;
    RealClock()
    {
        SetBackend(&Backend);
        Timers::UseVirtualTime(false);
        RecordMessagesForTesting([](const std::string &) {});
        Sound::RecordForTesting([](const std::string &) {});
        FreshClock::Reset();
    }
    ~RealClock()
    {
        FreshClock::Reset();
        RecordMessagesForTesting({});
        Sound::RecordForTesting({});
    }
};

} // namespace

TEST_CASE("a page away for a minute comes back as far on as the bench's time went")
{
    // A 100 ms timer from wall 0; the page sleeps a minute at each clock.
    struct Case {
        int speed;
        bool paused;
        int ticks; // the bench's time over 100 ms
    };
    for (const Case c : {Case{1, false, 600}, Case{10, false, 6000}, Case{50, false, 30000}, Case{10, true, 0}}) {
        CAPTURE(c.speed);
        CAPTURE(c.paused);
        RealClock rc;
        LessonClock::Set(c.speed, c.paused);
        int ticks = 0;
        std::vector<std::int64_t> at;
        {
            TTimer t(100, [&] {
                ++ticks;
                at.push_back(Timers::NowMs());
            });
            // Paused, the program asks for no wake-up at all; faster, for
            // one on the wall's 50 ms beat, not one a tick.
            CHECK((rc.Backend.AskedWake == -1) == c.paused);
            if (!c.paused)
                CHECK(rc.Backend.AskedWake == (c.speed == 1 ? 100 : 50));
            rc.Backend.SleepUntil(60000);
            CHECK(ticks == c.ticks);
            CHECK(Timers::LateMs() == 0);
            // Each tick once, in order, 100 ms of the bench's time apart,
            // the clock reading no later than the bench's now.
            for (std::size_t i = 1; i < at.size(); ++i)
                CHECK(at[i] >= at[i - 1]);
            CHECK(Timers::NowMs() == (c.paused ? 0 : 60000 * c.speed));
            // Played after the pause: from where it stood.
            if (c.paused) {
                LessonClock::Set(c.speed, false);
                rc.Backend.SleepUntil(60100);
                CHECK(ticks == c.speed * 100 / 100);
            }
        }
    }
}

TEST_CASE("a stopwatch shows the bench's time at every speed and stands while paused")
{
    RealClock rc;
    TScrollBox box;
    box.SetViewport(0, 0, 540, 343);
    auto *watch = new TSmallClock(&box);
    watch->SetParent(&box);
    LessonClock::Set(10, false);
    rc.Backend.Now = 1000;
    test::ClickAt(box, watch, 18, 30); // started at the bench's 10 s
    rc.Backend.SleepUntil(4000); // three seconds of the wall's
    CHECK(FormatMinutesSeconds(watch->FElapsed) == "00:30");
    LessonClock::Set(10, true);
    rc.Backend.SleepUntil(60000);
    CHECK(FormatMinutesSeconds(watch->FElapsed) == "00:30");
    // Started while paused, a stopwatch counts from play.
    auto *second = new TSmallClock(&box);
    second->SetParent(&box);
    second->SetLeft(200);
    test::ClickAt(box, second, 18, 30);
    rc.Backend.SleepUntil(70000);
    CHECK(FormatMinutesSeconds(second->FElapsed) == "00:00");
    LessonClock::Set(2, false);
    rc.Backend.SleepUntil(75000); // five of the wall's at ×2
    CHECK(FormatMinutesSeconds(second->FElapsed) == "00:10");
    CHECK(FormatMinutesSeconds(watch->FElapsed) == "00:40");
}

TEST_CASE("a finger's hold is half a second of the wall's, paused or at ×50")
{
    struct Clock {
        int speed;
        bool paused;
    };
    for (const Clock c : {Clock{50, false}, Clock{1, true}}) {
        CAPTURE(c.speed);
        Bench b;
        b.Form->CMPaperClick();
        TPaper *paper = b.Newest<TPaper>();
        b.LeftMoveBy(paper, 99, 49);
        b.Form->CMGlassClick();
        TRod *rod = b.Newest<TRod>();
        LessonClock::Set(c.speed, c.paused);
        b.Box()->TouchDown(1, 6, 31);
        Timers::Advance(TTouchInput::HoldMs - 1);
        CHECK(rod->FocusRects().empty()); // not yet held
        Timers::Advance(1);
        CHECK(rod->FocusRects().size() == 1); // held: picked up
        b.Box()->TouchMove(1, 110, 120);
        b.Box()->TouchUp(1, 110, 120);
        CHECK(rod->FPaper == paper);
    }
}

TEST_CASE("a lit burner's sound is silent while paused and plays again at play")
{
    Bench b;
    b.Form->CMBunsenClick();
    TBunsen *burner = b.Newest<TBunsen>();
    b.Click(burner, 12, 110);
    REQUIRE(burner->FLit);
    LessonClock::TogglePause();
    // Lit and put out while paused: nothing is heard.
    b.Click(burner, 12, 110);
    b.Click(burner, 12, 110);
    CHECK(Sound::Playing()); // asked for, to be heard at play
    LessonClock::TogglePause();
    // Faster, the sound stays as it is.
    LessonClock::Set(50, false);
    CHECK(b.Sounds == std::vector<std::string>{"play burn.wav loop", "stop", "play burn.wav loop"});
    // Put out while paused: nothing comes back.
    LessonClock::TogglePause();
    b.Click(burner, 12, 110);
    LessonClock::TogglePause();
    CHECK(!Sound::Playing());
    CHECK(b.Sounds == std::vector<std::string>{"play burn.wav loop", "stop", "play burn.wav loop", "stop"});
}

TEST_CASE("paused, the bench still works: a lift paints the bar the rod reached, a flame holds its frame")
{
    Bench b;
    b.Form->CMPaperClick();
    TPaper *paper = b.Newest<TPaper>();
    b.LeftMoveBy(paper, 99, 49);
    b.Form->CMCopperClick();
    TRod *rod = b.Newest<TRod>();
    b.Drag(TMouseButton::mbRight, rod, 5, 30, paper, 10, 70);
    b.Form->CMBunsenClick();
    TBunsen *burner = b.Newest<TBunsen>();
    b.Drag(TMouseButton::mbRight, burner, 18, 20, rod, 5, 40);
    b.Click(burner, 12, 110);
    // Copper's front reaches 50 at its 248th tick: paused just after.
    Timers::Advance(248 * 100);
    LessonClock::TogglePause();
    const int front = rod->FFront;
    const int frame = burner->FFrame;
    REQUIRE(front >= 50);
    Timers::Advance(600000);
    CHECK(rod->FFront == front);
    CHECK(burner->FFrame == frame);
    // Ten steps: ten heat ticks, twenty flame frames.
    for (int i = 0; i < 10; ++i)
        LessonClock::Step();
    CHECK(LessonClock::Paused());
    const int stepped = rod->FFront;
    CHECK(stepped >= front);
    b.Click(rod, 5, 30); // lifted while paused
    CHECK(rod->FPaper == nullptr);
    CHECK(paper->FBars[0] == stepped);
    CHECK(paper->FBitmap->Image().Pixel(28, 139 - stepped) == clBlue);
}

// ---- the document, the broom, the words and the keys -----------------------

TEST_CASE("the clock is kept with the bench: version 2 writes it, version 1 reads as ×1 playing")
{
    Bench b;
    b.Form->CMClockClick();
    LessonClock::Set(20, true);
    const std::string saved = SaveBench(*b.Box());
    const nlohmann::json j = nlohmann::json::parse(saved);
    CHECK(j["version"] == 2);
    CHECK(j["speed"] == 20);
    CHECK(j["paused"] == true);

    // Taken up elsewhere playing at ×1: it comes back paused at ×20.
    LessonClock::Set(1, false);
    REQUIRE(LoadBench(*b.Box(), saved));
    CHECK(LessonClock::Speed() == 20);
    CHECK(LessonClock::Paused());

    // A version-1 document has no clock: ×1, playing.
    nlohmann::json old = j;
    old["version"] = 1;
    old.erase("speed");
    old.erase("paused");
    REQUIRE(LoadBench(*b.Box(), old.dump()));
    CHECK(LessonClock::Speed() == 1);
    CHECK(!LessonClock::Paused());
}

TEST_CASE("a clock of a wrong value is refused and leaves the bench and its clock as they were")
{
    struct Case {
        const char *name;
        std::function<void(nlohmann::json &)> edit;
        const char *message;
    };
    const char *wrong = "Το πεδίο «%1» έχει λάθος τύπο ή τιμή εκτός ορίων.";
    const std::vector<Case> cases = {
        {"unknown speed", [](nlohmann::json &j) { j["speed"] = 3; },
         "Άγνωστη ταχύτητα ×3: το πρόγραμμα ξέρει τις ×1, ×2, ×5, ×10, ×20, ×50."},
        {"negative speed", [](nlohmann::json &j) { j["speed"] = -10; }, "speed"},
        {"zero speed", [](nlohmann::json &j) { j["speed"] = 0; }, "speed"},
        {"fractional speed", [](nlohmann::json &j) { j["speed"] = 2.5; }, "speed"},
        {"NaN as text", [](nlohmann::json &j) { j["speed"] = "NaN"; }, "speed"},
        {"speed as text", [](nlohmann::json &j) { j["speed"] = "10"; }, "speed"},
        {"no speed", [](nlohmann::json &j) { j.erase("speed"); }, "Λείπει το πεδίο «speed»."},
        {"no paused", [](nlohmann::json &j) { j.erase("paused"); }, "Λείπει το πεδίο «paused»."},
        {"paused as a number", [](nlohmann::json &j) { j["paused"] = 1; }, "paused"},
        {"a clock in version 1", [](nlohmann::json &j) { j["version"] = 1; }, "Περιττό πεδίο «paused»."}, // the first in key order
    };
    Bench b;
    b.Form->CMPaperClick();
    LessonClock::Set(5, false);
    const std::string saved = SaveBench(*b.Box());
    for (const Case &c : cases) {
        CAPTURE(c.name);
        nlohmann::json j = nlohmann::json::parse(saved);
        c.edit(j);
        const std::string text = j.dump();
        const TLoadResult result = LoadBench(*b.Box(), text);
        CHECK(!result);
        const std::string message = std::string(c.message).find(' ') == std::string::npos
                                        ? Say(wrong, {c.message})
                                        : std::string(c.message);
        CHECK(result.Message == message);
        CHECK(LessonClock::Speed() == 5);
        CHECK(!LessonClock::Paused());
        CHECK(SaveBench(*b.Box()) == saved);
    }
    // A NaN that is not JSON at all is not a bench.
    std::string nan = saved;
    nan.replace(nan.find("\"speed\":5"), 9, "\"speed\":NaN");
    CHECK(!LoadBench(*b.Box(), nan));
    CHECK(LessonClock::Speed() == 5);
}

TEST_CASE("the broom keeps the speed and leaves the bench playing")
{
    Bench b;
    LessonClock::Set(10, true);
    b.Form->CleanSBClick();
    CHECK(LessonClock::Speed() == 10);
    CHECK(!LessonClock::Paused());
}

TEST_CASE("the strip's clock: its buttons, their names, the alert, and what is said")
{
    Bench b;
    TBenchAnnouncer announcer(*b.Form);
    std::vector<std::string> said;
    announcer.OnAnnounce = [&](const std::string &s) { said.push_back(s); };
    const auto &strip = b.Form->ScrollBoxPanel;
    // The two buttons keep their places and commands; the clock's below.
    CHECK(b.Form->CleanSB().Name == "CleanSB");
    CHECK(b.Form->SubstancesSB().Name == "SubstancesSB");
    CHECK(b.Form->PauseSB().Bounds.Top >= b.Form->SubstancesSB().Bounds.Bottom);
    CHECK(b.Form->PauseSB().Hint == "Παύση");
    CHECK(b.Form->PauseSB().Glyph == "PAUSE");
    CHECK(b.Form->SpeedSB().Glyph == "SPEED1");
    CHECK(!strip.Alert);

    b.Form->PauseSB().OnClick();
    CHECK(LessonClock::Paused());
    CHECK(b.Form->PauseSB().Hint == "Συνέχεια");
    CHECK(b.Form->PauseSB().Glyph == "PLAY");
    CHECK(strip.Alert);
    // Up the speeds and round again to ×1.
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < LessonClock::Speeds.size(); ++i) {
        b.Form->SpeedSB().OnClick();
        captions.push_back(b.Form->SpeedSB().Glyph);
    }
    CHECK(captions == std::vector<std::string>{"SPEED2", "SPEED5", "SPEED10", "SPEED20", "SPEED50", "SPEED1"});
    CHECK(b.Form->SpeedSB().Hint == "Ταχύτητα ×1");
    b.Form->PauseSB().OnClick();
    CHECK(!strip.Alert);
    CHECK(said == std::vector<std::string>{"Παύση", "Ταχύτητα ×2", "Ταχύτητα ×5", "Ταχύτητα ×10", "Ταχύτητα ×20",
                                           "Ταχύτητα ×50", "Ταχύτητα ×1", "Συνέχεια"});
    // A step while playing pauses first, and moves the time a tenth on.
    const std::int64_t before = Timers::NowMs();
    b.Form->StepSB().OnClick();
    CHECK(LessonClock::Paused());
    CHECK(Timers::NowMs() == before + 100);
    CHECK(said.back() == "Παύση");
}

TEST_CASE("the clock's keys, the same on the Greek and the English layout")
{
    struct Case {
        const char *text;
        int speed;
        bool paused;
    };
    // From ×10, playing.
    const Case cases[] = {
        {"p", 10, true}, {"P", 10, true}, {"\u03c0", 10, true}, {"\u03a0", 10, true}, // P, and Greek π on its key
        {"+", 20, false}, {"=", 20, false}, {"-", 5, false}, {".", 10, true},
    };
    for (const Case &c : cases) {
        CAPTURE(c.text);
        Bench b;
        LessonClock::Set(10, false);
        const std::int64_t before = Timers::NowMs();
        CHECK(LessonClock::Key(c.text));
        CHECK(LessonClock::Speed() == c.speed);
        CHECK(LessonClock::Paused() == c.paused);
        CHECK(Timers::NowMs() - before == (std::string(c.text) == "." ? 100 : 0));
    }
    Bench b;
    for (const char *other : {"a", " ", "s", "\u03c3", "0", "/"})
        CHECK(!LessonClock::Key(other));
    // Held down, + stays at the top and - at the bottom.
    LessonClock::Set(50, false);
    LessonClock::Key("+");
    CHECK(LessonClock::Speed() == 50);
    LessonClock::Set(1, false);
    LessonClock::Key("-");
    CHECK(LessonClock::Speed() == 1);
}
